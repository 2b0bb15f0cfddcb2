import { memo, useLayoutEffect } from 'react';
import type { SettingsPageProps } from '../shared/appContracts';
import { LoadingPlaceholder } from '../shell/layout/PageLayout.styles';
import { AppearanceSection } from './components/AppearanceSection';
import { BackgroundSection } from './components/BackgroundSection';
import { DownloadSection } from './components/DownloadSection';
import { SystemInfoSection } from './components/SystemInfoSection';
import { VersionSection } from './components/VersionSection';
import { useAutoRunSetting } from './hooks/useAutoRunSetting';
import { useDownloadDirectory } from './hooks/useDownloadDirectory';
import { useSystemInfo } from './hooks/useSystemInfo';
import { useWebKitSettingsFixes } from './hooks/useWebKitSettingsFixes';
import { applySettingsVariables } from './settingsVariables';
import { SettingsContainer } from './SettingsPage.styles';

const doNothing = () => {};

/**
 * The settings page. Theme, view mode, language and the background in use belong to the shell:
 * they arrive as props and every choice goes back through a callback.
 */
function SettingsPage({
  theme,
  language,
  viewMode = 'grid',
  onThemeChange,
  onLanguageChange = doNothing,
  onViewModeChange = doNothing,
  backgroundImage,
  onBackgroundImageChange,
}: Partial<SettingsPageProps> & Pick<SettingsPageProps, 'theme' | 'language' | 'backgroundImage' | 'onBackgroundImageChange'>) {
  useLayoutEffect(() => applySettingsVariables(theme), [theme]);

  // The three reads start at mount in this order, none waiting for another.
  const autoRun = useAutoRunSetting();
  const systemInfo = useSystemInfo();
  const downloadDirectory = useDownloadDirectory();
  const { laidOut, containerRef } = useWebKitSettingsFixes();

  // On WebKit engines, for a frame: the shell's own waiting text, until the container is laid out.
  if (!laidOut) return <LoadingPlaceholder data-settings-container="true">加载设置...</LoadingPlaceholder>;
  return (
    <SettingsContainer ref={containerRef} data-settings-container="true" data-testid="settings-page">
      <AppearanceSection
        theme={theme}
        language={language}
        viewMode={viewMode}
        onThemeChange={onThemeChange}
        onLanguageChange={onLanguageChange}
        onViewModeChange={onViewModeChange}
      />
      <BackgroundSection theme={theme} backgroundImage={backgroundImage} onBackgroundImageChange={onBackgroundImageChange} />
      <DownloadSection
        theme={theme}
        downloadDirText={downloadDirectory.downloadDirText}
        isDirLoading={downloadDirectory.isDirLoading}
        onChooseDirectory={() => void downloadDirectory.chooseDownloadDirectory()}
        onRefreshDirectory={() => void downloadDirectory.loadDownloadDirectory()}
        autoRunEnabled={autoRun.autoRunEnabled}
        onAutoRunChange={(event) => void autoRun.handleAutoRunChange(event)}
      />
      <SystemInfoSection
        theme={theme}
        osInfo={systemInfo.osInfo}
        isLoading={systemInfo.isSystemInfoLoading}
        onRefresh={() => void systemInfo.loadSystemInfo()}
      />
      <VersionSection theme={theme} />
    </SettingsContainer>
  );
}

export default memo(SettingsPage);
