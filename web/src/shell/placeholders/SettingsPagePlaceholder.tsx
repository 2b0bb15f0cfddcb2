import { memo } from 'react';
import { useTranslation } from 'react-i18next';
import type { SettingsPageProps } from '../../shared/appContracts';
import { BACKGROUND_PRESETS } from '../../shared/backgroundPresets';
import { ControlRow } from './TemporaryPage.styles';
import { TemporaryPage } from './TemporaryPage';

// Temporary: the appearance choices only, until the settings page is built.
function SettingsPagePlaceholder({
  theme,
  language,
  viewMode,
  onThemeChange,
  onLanguageChange,
  onViewModeChange,
  backgroundImage,
  onBackgroundImageChange,
}: SettingsPageProps) {
  const { t } = useTranslation();
  return (
    <TemporaryPage name="settings">
      <ControlRow>
        <span>{t('settings.theme')}</span>
        {(['light', 'dark'] as const).map((choice) => (
          <button key={choice} type="button" aria-pressed={theme === choice} data-testid={`theme-${choice}`} onClick={() => onThemeChange(choice)}>
            {t(`settings.${choice}`)}
          </button>
        ))}
      </ControlRow>
      <ControlRow>
        <span>{t('settings.language')}</span>
        {[
          ['zh-CN', '简体中文'],
          ['en-US', 'English'],
        ].map(([code, label]) => (
          <button key={code} type="button" aria-pressed={language === code} data-testid={`language-${code}`} onClick={() => onLanguageChange(code)}>
            {label}
          </button>
        ))}
      </ControlRow>
      <ControlRow>
        <span>{t('settings.viewMode')}</span>
        {['grid', 'list'].map((mode) => (
          <button key={mode} type="button" aria-pressed={viewMode === mode} data-testid={`view-${mode}`} onClick={() => onViewModeChange(mode)}>
            {t(`settings.${mode}`)}
          </button>
        ))}
      </ControlRow>
      <ControlRow>
        <span>{t('settings.background')}</span>
        {BACKGROUND_PRESETS.map((preset) => (
          <button
            key={preset.id}
            type="button"
            aria-pressed={backgroundImage === preset.url}
            data-testid={`background-${preset.id}`}
            onClick={() => onBackgroundImageChange(preset.url, undefined)}
          >
            {preset.label}
          </button>
        ))}
        {[0.3, 0.8].map((opacity) => (
          <button key={opacity} type="button" data-testid={`opacity-${opacity}`} onClick={() => onBackgroundImageChange(backgroundImage, opacity)}>
            {`${t('settings.opacity')} ${opacity}`}
          </button>
        ))}
      </ControlRow>
    </TemporaryPage>
  );
}

export default memo(SettingsPagePlaceholder);
