import { useEffect, useState } from 'react';
import type { DialogEntry } from './DialogManager';
import { promptDialogManager, type PromptDialogOptions } from './dialogManagers';
import { PromptDialog } from './PromptDialog';

export function PromptDialogContainer({ theme = 'light' }: { theme?: string }) {
  const [dialogs, setDialogs] = useState<DialogEntry<PromptDialogOptions, string | null>[]>([]);
  useEffect(() => {
    promptDialogManager.setRenderCallback(setDialogs);
    return () => promptDialogManager.setRenderCallback(null);
  }, []);
  return (
    <>
      {dialogs.map((dialog) => (
        <PromptDialog key={dialog.id} {...dialog} isOpen theme={theme} />
      ))}
    </>
  );
}
