/** The agent runs on an Apple system (the tests of start-up and error recovery). */
export function isAppleAgent(): boolean {
  return /Mac|iPhone|iPad|iPod/.test(navigator.userAgent);
}

/** The error came out of React's DOM renderer. */
export function isReactDomError(error: unknown): boolean {
  return error instanceof Error && typeof error.stack === 'string' && error.stack.includes('react-dom');
}
