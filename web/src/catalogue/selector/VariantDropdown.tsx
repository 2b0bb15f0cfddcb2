import { useTranslation } from 'react-i18next';
import type { AppDownloadState, DownloadControlAction } from '../../shared/appContracts';
import { VariantActionButton, VariantDropdownActions, VariantDropdownInfo, VariantDropdownPanel } from './DownloadVersionSelector.styles';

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

/** The build's download as it stands, with what can be done to it. */
export function VariantDropdown({ theme, state, formatFileSize, onAction }: VariantDropdownProps) {
  const { t } = useTranslation();
  const actions = ACTIONS[state.status] ?? [];
  return (
    <VariantDropdownPanel $theme={theme} data-testid="variant-dropdown">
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
