import { EmptyStateButton, EmptyStateIcon, EmptyStatePanel, EmptyStateText } from './EmptyState.styles';

interface EmptyStateProps {
  theme: string;
  onAddSource: () => void;
}

/** Shown when a catalogue view has no app to list. */
export function EmptyState({ theme, onAddSource }: EmptyStateProps) {
  return (
    <EmptyStatePanel $theme={theme} data-testid="empty-state">
      <EmptyStateIcon $theme={theme}>
        <svg viewBox="0 0 24 24" stroke="currentColor" strokeWidth="2" strokeLinecap="round" strokeLinejoin="round">
          <polygon points="12 2 2 7 12 12 22 7 12 2" />
          <polyline points="2 17 12 22 22 17" fill="none" />
          <polyline points="2 12 12 17 22 12" fill="none" />
        </svg>
      </EmptyStateIcon>
      <EmptyStateText $theme={theme}>还没有添加任何软件源。添加软件源后，您就可以浏览和下载各种应用程序了。</EmptyStateText>
      <EmptyStateButton onClick={onAddSource}>添加软件源</EmptyStateButton>
    </EmptyStatePanel>
  );
}
