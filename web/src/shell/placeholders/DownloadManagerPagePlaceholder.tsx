import type { DownloadManagerPageProps } from '../../shared/appContracts';
import { TemporaryPage } from './TemporaryPage';

export default function DownloadManagerPagePlaceholder(_props: DownloadManagerPageProps) {
  return (
    <TemporaryPage name="downloadManager">
      <h3>下载管理器</h3>
    </TemporaryPage>
  );
}
