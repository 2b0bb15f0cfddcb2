// The page's toasts, used only while the shell's toast container has installed them. Every
// toast of the downloads UI carries a message alone, so its title is the default of its type.
export function notifyError(message: string): void {
  window.showError?.(message);
}

export function notifyWarning(message: string): void {
  window.showWarning?.(message);
}

export function notifyInfo(message: string): void {
  window.showInfo?.(message);
}
