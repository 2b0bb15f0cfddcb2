// The page's toasts, shown only while the toast stack offers them.

export function showErrorToast(message: string): void {
  window.showError?.(message);
}

export function showSuccessToast(message: string): void {
  window.showSuccess?.(message);
}
