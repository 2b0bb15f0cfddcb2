import { useTranslation } from 'react-i18next';
import {
  LanguageSelect,
  OptionGroup,
  RadioInput,
  RadioOption,
  SectionTitle,
  SettingDescription,
  SettingLabel,
  SettingRow,
  SettingsSection,
  ViewModeButton,
} from '../SettingsPage.styles';
import { GridIcon, ListIcon } from './icons';

interface AppearanceSectionProps {
  theme: string;
  language: string;
  viewMode: string;
  onThemeChange?: (theme: 'light' | 'dark') => void;
  onLanguageChange: (language: string) => void;
  onViewModeChange: (mode: string) => void;
}

const THEMES = [
  { value: 'light', key: 'settings.light', fallback: '浅色' },
  { value: 'dark', key: 'settings.dark', fallback: '深色' },
] as const;

const VIEW_MODES = [
  { value: 'grid', key: 'settings.grid', fallback: '网格', Icon: GridIcon },
  { value: 'list', key: 'settings.list', fallback: '列表', Icon: ListIcon },
] as const;

const LANGUAGES = [
  { value: 'zh-CN', label: '简体中文' },
  { value: 'en-US', label: 'English' },
];

/** Theme, view mode and language: the page reports each choice and the shell keeps it. */
export function AppearanceSection(props: AppearanceSectionProps) {
  const { theme, language, viewMode, onThemeChange, onLanguageChange, onViewModeChange } = props;
  const { t } = useTranslation();
  return (
    <SettingsSection data-testid="settings-appearance">
      <SectionTitle>{t('settings.appearance', '外观设置')}</SectionTitle>
      <SettingRow>
        <SettingLabel $theme={theme}>{t('settings.theme', '主题')}</SettingLabel>
        <SettingDescription $theme={theme}>{t('settings.themeDesc', '选择应用的显示主题，影响整体界面颜色')}</SettingDescription>
        <OptionGroup>
          {THEMES.map(({ value, key, fallback }) => (
            <RadioOption key={value} $theme={theme} $selected={theme === value}>
              <RadioInput
                type="radio"
                name="theme"
                value={value}
                checked={theme === value}
                onChange={(event) => {
                  if (event.target.checked) onThemeChange?.(value);
                }}
                data-testid={`theme-${value}`}
              />
              {t(key, fallback)}
            </RadioOption>
          ))}
        </OptionGroup>
      </SettingRow>
      <SettingRow>
        <SettingLabel $theme={theme}>{t('settings.viewMode', '视图模式')}</SettingLabel>
        <SettingDescription $theme={theme}>{t('settings.viewModeDesc', '选择应用内容的显示方式')}</SettingDescription>
        <OptionGroup>
          {VIEW_MODES.map(({ value, key, fallback, Icon }) => (
            <ViewModeButton
              key={value}
              type="button"
              $theme={theme}
              $selected={viewMode === value}
              aria-pressed={viewMode === value}
              aria-label={t(key, fallback)}
              onClick={() => onViewModeChange(value)}
              data-testid={`view-${value}`}
            >
              <Icon />
            </ViewModeButton>
          ))}
        </OptionGroup>
      </SettingRow>
      <SettingRow>
        <SettingLabel $theme={theme}>{t('settings.language', '语言')}</SettingLabel>
        <SettingDescription $theme={theme}>{t('settings.languageDesc', '选择应用界面语言')}</SettingDescription>
        <LanguageSelect
          $theme={theme}
          value={language}
          onChange={(event) => onLanguageChange(event.target.value)}
          data-testid="language-select"
        >
          {LANGUAGES.map(({ value, label }) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </LanguageSelect>
      </SettingRow>
    </SettingsSection>
  );
}
