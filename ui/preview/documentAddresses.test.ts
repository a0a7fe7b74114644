import { imageAddress, linkTarget, localPath } from "./documentAddresses";

const DOC = "/home/ann/notes/today.md";

describe("localPath", () => {
  it.each([
    ["a sibling", "img/red.png", "/home/ann/notes/img/red.png", null],
    ["a parent's child", "../pics/a b.png", "/home/ann/pics/a b.png", null],
    ["an escaped name", "my%20pic.png", "/home/ann/notes/my pic.png", null],
    ["an absolute path", "/srv/red.png", "/srv/red.png", null],
    ["a file: address", "file:///srv/x/../red.png", "/srv/red.png", null],
    ["a file: address with a host", "file://localhost/srv/red.png", "/srv/red.png", null],
    ["a fragment and a query", "other.md?x=1#Intro%20Part", "/home/ann/notes/other.md", "Intro Part"],
  ])("resolves %s", (_, address, path, anchor) => {
    expect(localPath(address, DOC)).toEqual({ path, anchor });
  });

  it.each([
    ["a web address", "https://example.com/a.png", DOC],
    ["a protocol-relative address", "//example.com/a.png", DOC],
    ["another scheme", "app://localhost/a.png", DOC],
    ["a relative address of an untitled document", "img/red.png", null],
    ["a file: address without a path", "file:relative.png", DOC],
  ])("gives nothing for %s", (_, address, documentPath) => {
    expect(localPath(address, documentPath)).toBeNull();
  });
});

describe("linkTarget", () => {
  it.each([
    ["#tables", { kind: "anchor", id: "tables" }],
    ["#", { kind: "none" }],
    ["other.md", { kind: "document", path: "/home/ann/notes/other.md", anchor: null }],
    ["Other.TXT#end", { kind: "document", path: "/home/ann/notes/Other.TXT", anchor: "end" }],
    ["./run.sh", { kind: "file", path: "/home/ann/notes/run.sh" }],
    ["https://example.com", { kind: "external" }],
    ["mailto:ann@example.com", { kind: "external" }],
    ["javascript:alert(1)", { kind: "none" }],
  ])("%s", (href, target) => {
    expect(linkTarget(href, DOC)).toEqual(target);
  });
});

describe("imageAddress", () => {
  it.each([
    ["img/red.png", "local-image://localhost/home/ann/notes/img/red.png?v=7"],
    ["/srv/a%20%231.png", "local-image://localhost/srv/a%20%231.png?v=7"],
    ["https://example.com/a.png", "https://example.com/a.png"],
    ["data:image/png;base64,AAAA", "data:image/png;base64,AAAA"],
    ["app://localhost/logo.png", null],
  ])("%s", (src, address) => {
    expect(imageAddress(src, DOC, 7)).toBe(address);
  });
});
