// Pictures pasted, dropped or taken from the clipboard into the active
// document: each is stored beside the document and linked at the caret.

import { useCallback } from "react";
import { clipboard, dialog, pictureFiles } from "../platform/backend";
import { ADD_PICTURE_FAILED, PICTURE_NOT_SAVED_TITLE, addPictures, type Picture } from "../documents/pictureFlows";
import type { DocumentSession } from "./useDocumentSession";

export function usePictures({ workbench, flows }: DocumentSession) {
  const { documents, editorRef } = workbench;
  const insertPictures = useCallback(
    (pictures: Picture[]) =>
      addPictures(
        {
          documentPath: () => documents.editing().path,
          saveActiveDocument: () => flows.saveActiveDocument(),
          addPicture: pictureFiles.add,
          addPictureFile: pictureFiles.addFile,
          addClipboardPicture: clipboard.saveImage,
          tell: async (message) => {
            try {
              await dialog.message(message, { title: PICTURE_NOT_SAVED_TITLE, kind: "error" });
            } catch (error) {
              console.error(ADD_PICTURE_FAILED, message, error);
            }
          },
          insertAtCaret: (text) => {
            const handle = editorRef.current;
            if (!handle) return;
            const current = documents.editing().text;
            const start = handle.selectionStart;
            handle.replaceAsEdit(current.slice(0, start) + text + current.slice(handle.selectionEnd));
            handle.setSelectionRange(start + text.length, start + text.length);
          },
          now: () => new Date(),
        },
        pictures,
      ),
    [documents, flows, editorRef],
  );

  /** A paste without text: the pictures it carries, else the one on the clipboard, if any. */
  const pastePictures = async (files: File[]) => {
    if (files.length > 0) return insertPictures(files.map((bytes) => ({ kind: "pasted", bytes })));
    try {
      if (await clipboard.hasImage()) await insertPictures([{ kind: "clipboard" }]);
    } catch (error) {
      console.error(ADD_PICTURE_FAILED, error);
    }
  };

  return { insertPictures, pastePictures };
}

export type Pictures = ReturnType<typeof usePictures>;
