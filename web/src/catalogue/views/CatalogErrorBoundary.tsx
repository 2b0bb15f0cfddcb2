import { Component, type ErrorInfo, type ReactNode } from 'react';
import { CatalogErrorPanel } from './CatalogView.styles';

interface CatalogErrorBoundaryProps {
  children: ReactNode;
  /** A new value (another list, another app) clears a caught error. */
  resetKey: unknown;
}

interface CatalogErrorBoundaryState {
  failed: boolean;
  resetKey: unknown;
}

/**
 * Keeps a failure to draw catalogue content inside the content area: the frame, header and
 * sidebar stay usable, and the user can try again or go elsewhere.
 */
export class CatalogErrorBoundary extends Component<CatalogErrorBoundaryProps, CatalogErrorBoundaryState> {
  state: CatalogErrorBoundaryState = { failed: false, resetKey: this.props.resetKey };

  static getDerivedStateFromError(): Partial<CatalogErrorBoundaryState> {
    return { failed: true };
  }

  static getDerivedStateFromProps(
    props: CatalogErrorBoundaryProps,
    state: CatalogErrorBoundaryState,
  ): Partial<CatalogErrorBoundaryState> | null {
    return props.resetKey === state.resetKey ? null : { failed: false, resetKey: props.resetKey };
  }

  componentDidCatch(error: Error, info: ErrorInfo): void {
    console.error('应用列表显示失败:', error, info.componentStack);
  }

  render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    return (
      <CatalogErrorPanel role="alert" data-testid="catalog-error">
        <p>应用内容显示失败，请重试或切换到其他分类。</p>
        <button type="button" onClick={() => this.setState({ failed: false })}>
          重试
        </button>
      </CatalogErrorPanel>
    );
  }
}
