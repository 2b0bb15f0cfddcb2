import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { AppDownloadState, DownloadControlAction } from '../../shared/appContracts';
import { VariantActionButton, VariantDropdownActions, VariantDropdownInfo, VariantDropdownPanel } from './DownloadVersionSelector.styles';
import { opensAbove, visibleBounds } from './menuPlacement';

interface VariantDropdownProps {
  theme: string;
  state: AppDownloadState;
  formatFileSize: (bytes: unknown) => string;
  onAction: (action: DownloadControlAction) => void;
}

const ACTIONS: Partial<Record<string, DownloadControlAction[]>> = {
  downloading: ['pause', 'cancel'],
  paused: ['resume', 'cancel'],
  completed: ['open'],
};

// The space between the button and the menu.
const GAP_PX = 4;

/** Whether the menu opens above its button, decided again as its rows, the window or a scroll change. */
function useAboveButton() {
  const panel = useRef<HTMLDivElement>(null);
  const [above, setAbove] = useState(false);
  const place = useRef(() => {});
  place.current = () => {
    const menu = panel.current;
    const button = menu?.parentElement;
    if (!menu || !button) return;
    setAbove(opensAbove(button.getBoundingClientRect(), menu.offsetHeight + GAP_PX, visibleBounds(button)));
  };
  // Every render: a status change adds or takes away rows.
  useLayoutEffect(() => place.current());
  useEffect(() => {
    const again = () => place.current();
    window.addEventListener('resize', again);
    document.addEventListener('scroll', again, true);
    return () => {
      window.removeEventListener('resize', again);
      document.removeEventListener('scroll', again, true);
    };
  }, []);
  return { panel, above };
}

/** The build's download as it stands, with what can be done to it. */
export function VariantDropdown({ theme, state, formatFileSize, onAction }: VariantDropdownProps) {
  const { t } = useTranslation();
  const { panel, above } = useAboveButton();
  const actions = ACTIONS[state.status] ?? [];
  return (
    <VariantDropdownPanel ref={panel} $theme={theme} $above={above} data-variant-menu="" data-testid="variant-dropdown">
      <VariantDropdownInfo $theme={theme}>
        <div>
          {t('downloadManager.status')}: {t(`downloadManager.${state.status}`)}
        </div>
        <div>
          {t('downloadManager.progress')}: {state.progress}%
        </div>
        {state.speed ? (
          <div>
            {t('downloadManager.speed')}: {state.speed}
          </div>
        ) : null}
        {typeof state.totalSize === 'number' && state.totalSize !== 0 ? (
          <div>
            {t('downloadManager.size')}: {formatFileSize(state.totalSize)}
          </div>
        ) : null}
      </VariantDropdownInfo>
      {actions.length > 0 && (
        <VariantDropdownActions>
          {actions.map((action) => (
            <VariantActionButton key={action} type="button" $action={action} onClick={() => onAction(action)}>
              {t(`downloadManager.${action}`)}
            </VariantActionButton>
          ))}
        </VariantDropdownActions>
      )}
    </VariantDropdownPanel>
  );
}
