import type { MessageCenterPageProps } from '../../shared/appContracts';
import { TemporaryPage } from './TemporaryPage';

export function MessageCenterPagePlaceholder(_props: MessageCenterPageProps) {
  return (
    <TemporaryPage name="messages">
      <h3>消息中心</h3>
    </TemporaryPage>
  );
}
