import { useEffect } from 'react';
import { lockPageScrolling } from './scrollLock';

/** While a dialog is open: Escape anywhere cancels it and the page does not scroll. */
export function useDialogDismissal(isOpen: boolean, onCancel: () => void): void {
  useEffect(() => {
    if (!isOpen) return undefined;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onCancel();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [isOpen, onCancel]);

  useEffect(() => (isOpen ? lockPageScrolling() : undefined), [isOpen]);
}
