/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** "off" builds the page without the WebKit rendering fixes. */
  readonly VITE_WEBKIT_FIXES?: string;
}
