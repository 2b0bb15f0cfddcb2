import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { unicodeClassTables } from './tools/unicodeClassTables';

// The page is compiled into the program: relative asset names, a vendor bundle of its own. The
// Unicode classes of the system's Unicode data are built into it.
export default defineConfig({
  plugins: [react(), unicodeClassTables()],
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    rollupOptions: {
      output: {
        // Exactly two scripts: the libraries and the page. The pages loaded on first use stay in
        // the page's bundle, so the program embeds a fixed set of files.
        manualChunks(id) {
          // Helper modules the bundler makes itself (named with a leading NUL) serve the libraries.
          return id.includes('node_modules') || id.startsWith('\0') ? 'vendor' : 'index';
        },
      },
    },
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/__tests__/**/*.test.{ts,tsx}'],
    setupFiles: ['src/testSetup.ts'],
    // Worker threads: each file starts faster than in a process of its own, and on two cores the
    // process pool was once seen to stop for good with a worker waiting for a file it was never
    // given.
    pool: 'threads',
  },
});
