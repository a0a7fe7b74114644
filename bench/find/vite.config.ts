import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

// Builds the benchmark page on its own; run.sh serves and drives it.
export default defineConfig({
  root: import.meta.dirname,
  base: "./",
  plugins: [react(), tailwindcss()],
  build: { outDir: process.env.BENCH_OUT ?? "dist", emptyOutDir: true, chunkSizeWarningLimit: 4096 },
});
