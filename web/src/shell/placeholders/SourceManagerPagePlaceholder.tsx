import type { SourceManagerPageProps } from '../../shared/appContracts';
import { TemporaryPage } from './TemporaryPage';

export default function SourceManagerPagePlaceholder(_props: SourceManagerPageProps) {
  return <TemporaryPage name="sources" />;
}
