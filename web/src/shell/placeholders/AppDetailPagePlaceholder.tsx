import type { AppDetailPageProps } from '../../shared/appContracts';
import { TemporaryPage } from './TemporaryPage';

export default function AppDetailPagePlaceholder({ app, onBack }: AppDetailPageProps) {
  return (
    <TemporaryPage name="detail">
      <h3>{app.name}</h3>
      <button type="button" onClick={onBack}>
        返回
      </button>
    </TemporaryPage>
  );
}
