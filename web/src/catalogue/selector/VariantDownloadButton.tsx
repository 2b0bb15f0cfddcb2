import type { MouseEvent, ReactNode } from 'react';
import { ProgressFill, ProgressPercent, VariantButton } from './DownloadVersionSelector.styles';

interface VariantDownloadButtonProps {
  status: string;
  progress?: number;
  disabled: boolean;
  onClick: (event: MouseEvent) => void;
  onContextMenu?: (event: MouseEvent) => void;
  children: ReactNode;
  'data-testid'?: string;
}

/** The selector's button: the label, or while downloading the fill, "下载中" and the percentage. */
export function VariantDownloadButton({ status, progress, children, ...rest }: VariantDownloadButtonProps) {
  const percent = typeof progress === 'number' && Number.isFinite(progress) ? progress : 0;
  return (
    <VariantButton type="button" $status={status} data-status={status} {...rest}>
      {status === 'downloading' ? (
        <>
          <ProgressFill style={{ width: `${Math.min(Math.max(percent, 0), 100)}%` }} />
          <span>下载中</span>
          <ProgressPercent>{Math.round(percent)}%</ProgressPercent>
        </>
      ) : (
        children
      )}
    </VariantButton>
  );
}
