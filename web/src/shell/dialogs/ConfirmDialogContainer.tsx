import { useEffect, useState } from 'react';
import type { DialogEntry } from './DialogManager';
import { ConfirmDialog } from './ConfirmDialog';
import { confirmDialogManager, type ConfirmDialogOptions } from './dialogManagers';

export function ConfirmDialogContainer({ theme = 'light' }: { theme?: string }) {
  const [dialogs, setDialogs] = useState<DialogEntry<ConfirmDialogOptions, boolean>[]>([]);
  useEffect(() => {
    confirmDialogManager.setRenderCallback(setDialogs);
    return () => confirmDialogManager.setRenderCallback(null);
  }, []);
  return (
    <>
      {dialogs.map((dialog) => (
        <ConfirmDialog key={dialog.id} {...dialog} isOpen theme={theme} onConfirm={() => dialog.onConfirm()} />
      ))}
    </>
  );
}
