// How a page asks the user a question. A confirmation goes through the window's `confirm`,
// which the dialog service replaces with its own box answering through a promise; a number goes
// through the web view's own `prompt`. A page function `showConfirm` / `showNumberPrompt`, when
// one is installed, is asked instead.

declare global {
  interface Window {
    showConfirm?: (message: string) => Promise<boolean>;
    showNumberPrompt?: (message: string, defaultText: string) => Promise<string | null>;
  }
}

/** True only when the user confirmed; a cancelled, closed or failed box gives false. */
export async function askConfirmation(message: string): Promise<boolean> {
  try {
    const ask = window.showConfirm ?? ((text: string) => window.confirm(text));
    // The dialog service's confirm answers with a promise, a plain browser's at once.
    return (await Promise.resolve<unknown>(ask(message))) === true;
  } catch (error) {
    console.error('确认对话框失败:', error);
    return false;
  }
}

/** The entered text unchanged, or null when the user cancelled. */
export async function askText(message: string, defaultText: string): Promise<string | null> {
  if (window.showNumberPrompt) return window.showNumberPrompt(message, defaultText);
  return window.prompt(message, defaultText);
}
