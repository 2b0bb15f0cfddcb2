// What the unit tests take from Node's own modules; the page never runs on Node, so it has no
// Node types.
declare module 'node:v8' {
  export function setFlagsFromString(flags: string): void;
}
declare module 'node:vm' {
  export function runInNewContext(code: string): unknown;
}
