/// <reference types="vitest/config" />
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

// The interface is built into dist/, which the native build compresses into
// the executable. Development builds are served on the loopback port 1420.
export default defineConfig({
  root: "ui",
  publicDir: "public",
  base: "/",
  plugins: [react(), tailwindcss()],
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    chunkSizeWarningLimit: 4096,
  },
  server: { host: "127.0.0.1", port: 1420, strictPort: true },
  test: {
    root: ".",
    include: ["ui/**/*.test.{ts,tsx}"],
    environment: "jsdom",
    globals: true,
    setupFiles: ["ui/test-setup.ts"],
    // Generous: CI machines are small and jsdom start-up is slow under load.
    testTimeout: 30000,
  },
});
