/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** "off" builds the page without the WebKit rendering fixes. */
  readonly VITE_WEBKIT_FIXES?: string;
}

/** The Unicode bidi classes, built from the system's Unicode data (tools/unicodeClassTables.ts). */
declare module 'virtual:bidi-classes' {
  /** The first code point of each range of one class, rising from 0. */
  export const RANGE_STARTS: Uint32Array;
  /**
   * Each range's class: "L", "R", "A" (an Arabic letter), "E" (a European number), "N" (an
   * Arabic number), "X" (an explicit embedding, override or isolate, or their end), "S" (a
   * segment or paragraph separator), "-" (neutral).
   */
  export const RANGE_CLASSES: string;
}

/** Where a line may break, built from the system's Unicode data (tools/unicodeClassTables.ts). */
declare module 'virtual:line-breaks' {
  /** The first code point of each range of one class, rising from 0. */
  export const RANGE_STARTS: Uint32Array;
  /**
   * Each range's class: "B" where a line may break beside its characters, "J" where they forbid
   * a break on either side, "-" elsewhere.
   */
  export const RANGE_CLASSES: string;
}

/** The viramas, built from the system's Unicode data (tools/unicodeClassTables.ts). */
declare module 'virtual:viramas' {
  /** The first code point of each range of one class, rising from 0. */
  export const RANGE_STARTS: Uint32Array;
  /** Each range's class: "V" for a virama (canonical combining class 9), "-" for the rest. */
  export const RANGE_CLASSES: string;
}

/** How letters join, built from the system's Unicode data (tools/unicodeClassTables.ts). */
declare module 'virtual:joining-types' {
  /** The first code point of each range of one class, rising from 0. */
  export const RANGE_STARTS: Uint32Array;
  /**
   * Each range's class: "D" (joins both neighbours), "F" (only the one after), "R" (only the
   * one before), "T" (transparent: its neighbours join across it), "-" (joins nothing).
   */
  export const RANGE_CLASSES: string;
}
