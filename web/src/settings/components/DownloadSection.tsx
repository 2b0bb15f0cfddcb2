import type { ChangeEvent } from 'react';
import { useTranslation } from 'react-i18next';
import {
  InfoCard,
  InfoCardLabel,
  InfoCardValue,
  RefreshButton,
  SectionTitle,
  SettingDescription,
  SettingLabel,
  SettingRow,
  SettingsButton,
  SettingsSection,
  SwitchLabel,
  SwitchRow,
} from '../SettingsPage.styles';
import { CircularArrowsIcon, DocumentIcon, OpenArcIcon } from './icons';
import { ToggleSwitch } from './ToggleSwitch';

interface DownloadSectionProps {
  theme: string;
  downloadDirText: string;
  isDirLoading: boolean;
  onChooseDirectory: () => void;
  onRefreshDirectory: () => void;
  autoRunEnabled: boolean;
  onAutoRunChange: (event: ChangeEvent<HTMLInputElement>) => void;
}

/** The core's download folder, with the picker that changes it, and the run-after-download switch. */
export function DownloadSection(props: DownloadSectionProps) {
  const { theme, downloadDirText, isDirLoading, autoRunEnabled } = props;
  const { t } = useTranslation();
  return (
    <SettingsSection data-testid="settings-download">
      <SectionTitle>{t('settings.downloadDirectory', '下载设置')}</SectionTitle>
      <SettingRow>
        <SettingLabel $theme={theme}>{t('settings.downloadPath', '下载目录')}</SettingLabel>
        <SettingDescription $theme={theme}>{t('settings.downloadPathDesc', '设置应用下载文件的保存位置')}</SettingDescription>
        <InfoCard $theme={theme} $spaced>
          <InfoCardLabel $theme={theme}>{t('settings.currentDownloadPath', '当前下载目录')}</InfoCardLabel>
          <InfoCardValue data-testid="download-directory">{downloadDirText}</InfoCardValue>
        </InfoCard>
        <SettingsButton
          type="button"
          $theme={theme}
          disabled={isDirLoading}
          onClick={props.onChooseDirectory}
          data-testid="choose-download-directory"
        >
          {isDirLoading ? <OpenArcIcon /> : <DocumentIcon />}
          {isDirLoading ? t('settings.loading', '加载中...') : t('settings.selectDownloadDirectory', '选择下载目录')}
        </SettingsButton>
        <RefreshButton
          type="button"
          $theme={theme}
          $marginTop={12}
          disabled={isDirLoading}
          onClick={props.onRefreshDirectory}
          data-testid="refresh-download-directory"
        >
          {isDirLoading ? <OpenArcIcon /> : <CircularArrowsIcon />}
          {isDirLoading ? t('settings.refreshing', '刷新中...') : t('settings.refreshDownloadDirectory', '刷新下载目录')}
        </RefreshButton>
      </SettingRow>
      <SettingRow>
        <SettingLabel $theme={theme}>{t('settings.autoRunAfterDownload', '下载完成后自动运行')}</SettingLabel>
        <SettingDescription $theme={theme}>
          {t('settings.autoRunAfterDownloadDesc', '启用后，下载完成时会自动运行安装程序')}
        </SettingDescription>
        <SwitchRow>
          <ToggleSwitch checked={autoRunEnabled} onChange={props.onAutoRunChange} theme={theme} testId="auto-run-switch" />
          <SwitchLabel $theme={theme}>
            {autoRunEnabled ? t('settings.enabled', '已启用') : t('settings.disabled', '已禁用')}
          </SwitchLabel>
        </SwitchRow>
      </SettingRow>
    </SettingsSection>
  );
}
