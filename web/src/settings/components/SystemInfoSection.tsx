import { useTranslation } from 'react-i18next';
import type { OsInfo } from '../hooks/useSystemInfo';
import {
  InfoCard,
  InfoCardLabel,
  InfoCardValue,
  InfoGrid,
  RefreshButton,
  SectionTitle,
  SettingDescription,
  SettingLabel,
  SettingRow,
  SettingsSection,
} from '../SettingsPage.styles';
import { CircularArrowsIcon, OpenArcIcon } from './icons';

interface SystemInfoSectionProps {
  theme: string;
  osInfo: OsInfo;
  isLoading: boolean;
  onRefresh: () => void;
}

const CARDS: { key: keyof OsInfo; label: string; fallback: string }[] = [
  { key: 'platform', label: 'settings.operatingSystem', fallback: '操作系统' },
  { key: 'arch', label: 'settings.systemArchitecture', fallback: '系统架构' },
  { key: 'version', label: 'settings.systemVersion', fallback: '系统版本' },
  { key: 'osType', label: 'settings.systemType', fallback: '系统类型' },
  { key: 'locale', label: 'settings.systemLanguage', fallback: '系统语言' },
];

/** Five facts about the machine, as the OS service gives them, and a button to read them again. */
export function SystemInfoSection({ theme, osInfo, isLoading, onRefresh }: SystemInfoSectionProps) {
  const { t } = useTranslation();
  return (
    <SettingsSection data-testid="settings-system">
      <SectionTitle>{t('settings.systemInfo', '系统信息')}</SectionTitle>
      <SettingRow>
        <SettingLabel $theme={theme}>{t('settings.systemInfoDesc', '当前系统详细信息')}</SettingLabel>
        <SettingDescription $theme={theme}>
          {t('settings.systemInfoDescription', '查看当前运行环境的系统信息，包括操作系统、架构、版本等详细信息')}
        </SettingDescription>
        <InfoGrid>
          {CARDS.map(({ key, label, fallback }) => (
            <InfoCard key={key} $theme={theme}>
              <InfoCardLabel $theme={theme}>{t(label, fallback)}</InfoCardLabel>
              <InfoCardValue data-testid={`system-${key}`}>{osInfo[key]}</InfoCardValue>
            </InfoCard>
          ))}
        </InfoGrid>
        <RefreshButton type="button" $theme={theme} disabled={isLoading} onClick={onRefresh} data-testid="refresh-system-info">
          {isLoading ? <OpenArcIcon /> : <CircularArrowsIcon />}
          {isLoading ? t('settings.refreshing', '刷新中...') : t('settings.refresh', '刷新系统信息')}
        </RefreshButton>
      </SettingRow>
    </SettingsSection>
  );
}
