import { useTranslation } from 'react-i18next';
import { PAGE_VERSION, PROJECT_REPOSITORY_URL, PROJECT_WEBSITE_URL } from '../projectLinks';
import {
  InfoCard,
  InfoCardLabel,
  InfoCardValue,
  LinkButton,
  LinkButtonRow,
  SectionTitle,
  SettingDescription,
  SettingLabel,
  SettingRow,
  SettingsSection,
} from '../SettingsPage.styles';
import { GitHubMark, GlobeIcon } from './icons';

/** The version card with the project's links; laid out but never displayed. */
export function VersionSection({ theme }: { theme: string }) {
  const { t } = useTranslation();
  return (
    <SettingsSection $hidden data-testid="settings-version">
      <SectionTitle>{t('settings.versionInfo', '版本信息')}</SectionTitle>
      <SettingRow>
        <SettingLabel $theme={theme}>{t('settings.appVersion', '应用版本')}</SettingLabel>
        <SettingDescription $theme={theme}>{t('settings.appVersionDesc', '当前应用的版本信息')}</SettingDescription>
        <InfoCard $theme={theme}>
          <InfoCardLabel $theme={theme}>{t('settings.currentVersion', '当前版本')}</InfoCardLabel>
          <InfoCardValue>{PAGE_VERSION}</InfoCardValue>
          <LinkButtonRow>
            <LinkButton type="button" title="访问GitHub仓库" onClick={() => window.open(PROJECT_REPOSITORY_URL, '_blank')}>
              <GitHubMark />
              GitHub
            </LinkButton>
            <LinkButton type="button" title="访问官网" onClick={() => window.open(PROJECT_WEBSITE_URL, '_blank')}>
              <GlobeIcon />
              官网
            </LinkButton>
          </LinkButtonRow>
        </InfoCard>
      </SettingRow>
    </SettingsSection>
  );
}
