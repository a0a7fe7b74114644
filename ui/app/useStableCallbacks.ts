// Operations that keep their identity for the life of a component and always
// run the latest render's version. An object of operations handed to many
// components, effects and the command registry stays the same object, so
// nothing re-renders or re-subscribes because a closure was rebuilt.

import { useLayoutEffect, useRef, useState } from "react";

type Operations = Record<string, (...args: never[]) => unknown>;

/** The operations of `latest` under stable identities. The keys are those of the first render. */
export function useStableCallbacks<T extends Operations>(latest: T): T {
  const current = useRef(latest);
  useLayoutEffect(() => {
    current.current = latest;
  });
  const [stable] = useState(
    () =>
      Object.fromEntries(
        Object.keys(latest).map((key) => [key, (...args: never[]) => current.current[key](...args)]),
      ) as T,
  );
  return stable;
}
