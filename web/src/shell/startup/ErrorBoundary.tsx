import { Component, type ErrorInfo, type ReactNode } from 'react';
import { isAppleAgent, isReactDomError } from './appleAgent';
import { ErrorHeading, ErrorPanel, ErrorText, RetryButton } from './ErrorBoundary.styles';

interface ErrorBoundaryProps {
  children: ReactNode;
}

interface ErrorBoundaryState {
  hasError: boolean;
  error: Error | null;
  errorInfo: ErrorInfo | null;
}

const RECOVERY_DELAY_MS = 1000;
const CLEARED: ErrorBoundaryState = { hasError: false, error: null, errorInfo: null };

/** Replaces the page by an error screen when rendering fails; "重试" renders it afresh. */
export class ErrorBoundary extends Component<ErrorBoundaryProps, ErrorBoundaryState> {
  constructor(props: ErrorBoundaryProps) {
    super(props);
    this.state = CLEARED;
    this.handleRetry = this.handleRetry.bind(this);
  }

  static getDerivedStateFromError(): Partial<ErrorBoundaryState> {
    return { hasError: true };
  }

  componentDidCatch(error: Error, errorInfo: ErrorInfo): void {
    console.error('ErrorBoundary caught an error:', error, errorInfo);
    if (isAppleAgent() && isReactDomError(error)) {
      console.warn('Detected react-dom error on macOS, applying compatibility fixes');
      window.setTimeout(() => {
        try {
          this.setState(CLEARED);
        } catch (recoveryError) {
          console.error('Failed to recover from error:', recoveryError);
        }
      }, RECOVERY_DELAY_MS);
    }
    this.setState({ error, errorInfo });
  }

  handleRetry(): void {
    const reload = isReactDomError(this.state.error);
    this.setState(CLEARED);
    if (reload) window.location.reload();
  }

  render(): ReactNode {
    if (!this.state.hasError) return this.props.children;
    const macVariant = isAppleAgent() && isReactDomError(this.state.error);
    return (
      <ErrorPanel role="alert" data-testid="error-screen">
        <ErrorHeading>{macVariant ? 'macOS 兼容性错误' : '应用程序错误'}</ErrorHeading>
        <ErrorText>
          {macVariant
            ? '检测到 macOS 环境下的渲染兼容性问题。这通常是由于 WebView 环境导致的，点击重试按钮尝试恢复。'
            : '应用程序遇到了一个错误。请尝试刷新页面或重启应用程序。'}
        </ErrorText>
        <RetryButton type="button" onClick={this.handleRetry}>
          重试
        </RetryButton>
      </ErrorPanel>
    );
  }
}
