import { memo, useMemo } from 'react';
import { panelOpacity } from '../../shared/panelColors';
import { ButtonGroup, HeaderBar, HeaderHeading, HeadingShortName } from './AppHeader.styles';
import { HeaderIconButton } from './HeaderIconButton';
import { DownloadArrowIcon, SpeechBubbleIcon } from './headerIcons';
import { SearchBox } from './SearchBox';

interface AppHeaderProps {
  theme: string;
  /** The search text the catalogue applies, which the box shows. */
  searchText: string;
  onSearch: (text: string) => void;
  onToggleDownloadManager?: () => void;
  onToggleMessages?: () => void;
  isDownloadManagerVisible: boolean;
  isMessagesVisible: boolean;
  hasBackgroundImage?: boolean;
  backgroundOpacity?: number;
  // Accepted for the shell's sake; the view mode is chosen on the settings page.
  viewMode?: string;
  onViewModeChange?: (mode: string) => void;
}

export const AppHeader = memo(function AppHeader({
  theme,
  searchText,
  onSearch,
  onToggleDownloadManager,
  onToggleMessages,
  isDownloadManagerVisible,
  isMessagesVisible,
  hasBackgroundImage = false,
  backgroundOpacity = 0.8,
}: AppHeaderProps) {
  const op = panelOpacity(backgroundOpacity);

  const heading = useMemo(
    () => (
      <HeaderHeading $theme={theme}>
        <HeadingShortName>澜岳</HeadingShortName>应用中心
      </HeaderHeading>
    ),
    [theme],
  );

  const buttons = useMemo(
    () => (
      <ButtonGroup>
        <HeaderIconButton
          title="下载管理"
          theme={theme}
          active={isDownloadManagerVisible}
          onClick={onToggleDownloadManager}
          backgroundOpacity={op}
        >
          <DownloadArrowIcon />
        </HeaderIconButton>
        <HeaderIconButton
          title="消息中心"
          theme={theme}
          active={isMessagesVisible}
          onClick={onToggleMessages}
          backgroundOpacity={op}
        >
          <SpeechBubbleIcon />
        </HeaderIconButton>
      </ButtonGroup>
    ),
    [theme, isDownloadManagerVisible, isMessagesVisible, onToggleDownloadManager, onToggleMessages, op],
  );

  return (
    <HeaderBar $theme={theme} $hasImage={hasBackgroundImage} $opacity={op}>
      {heading}
      <SearchBox
        theme={theme}
        text={searchText}
        onSearch={onSearch}
        hasBackgroundImage={hasBackgroundImage}
        backgroundOpacity={op}
      />
      {buttons}
    </HeaderBar>
  );
});
