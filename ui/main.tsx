// The editor library looks for idle callbacks as it loads: this comes first.
import "./platform/idleCallbacks";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import App from "./App";
import { EXPORT_MODE_HASH, runCommandLineExport } from "./export/commandLineExport";
import "./styles/index.css";

if (location.hash === EXPORT_MODE_HASH) {
  void runCommandLineExport();
} else {
  createRoot(document.getElementById("root")!).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}

// Two animation frames after the first render the interface has painted;
// start-up benchmarks and end-to-end tests wait for this mark.
requestAnimationFrame(() =>
  requestAnimationFrame(() => {
    document.documentElement.dataset.ready = "1";
    performance.mark("quillory-painted");
  }),
);
