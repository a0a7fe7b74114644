import { useEffect, useState } from "react";
import { listen } from "./platform/bridge";

export default function App() {
  const [cliPath, setCliPath] = useState<string | null>(null);

  useEffect(() => {
    let unlisten: (() => void) | undefined;
    void listen<string>("cli-open", setCliPath).then((u) => (unlisten = u));
    return () => unlisten?.();
  }, []);

  return (
    <main className="flex h-screen items-center justify-center">
      <h1 className="text-2xl">Quillory</h1>
      {cliPath !== null && <p data-testid="cli-open">{cliPath}</p>}
    </main>
  );
}
