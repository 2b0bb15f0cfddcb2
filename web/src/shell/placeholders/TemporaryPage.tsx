import type { ReactNode } from 'react';
import { TemporaryPanel } from './TemporaryPage.styles';

interface TemporaryPageProps {
  name: string;
  children?: ReactNode;
}

/** Stands in for a page that a later part of the page builds. */
export function TemporaryPage({ name, children }: TemporaryPageProps) {
  return (
    <TemporaryPanel data-testid="temporary-page" data-page={name}>
      <p>此页面正在建设中。</p>
      {children}
    </TemporaryPanel>
  );
}
