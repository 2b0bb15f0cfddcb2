import { useCallback, useEffect, useState } from 'react';
import { messageStore } from '../../messages/MessageStore';
import { completeNotification, type NotificationOptions, type NotificationRecord } from './notificationOptions';
import { ToastStack } from './NotificationContainer.styles';
import { NotificationToast } from './NotificationToast';

interface NotificationContainerProps {
  theme?: string;
}

/** The stack of toasts; while it is mounted the page's notification functions exist. */
export function NotificationContainer({ theme = 'light' }: NotificationContainerProps) {
  const [notifications, setNotifications] = useState<NotificationRecord[]>([]);

  const remove = useCallback((id: number) => {
    setNotifications((list) => list.filter((item) => item.id !== id));
  }, []);

  useEffect(() => {
    const showNotification = (options: NotificationOptions) => {
      const record = completeNotification(options);
      try {
        messageStore.createMessageFromNotification(record);
      } catch (error) {
        console.error('Failed to save notification to message center:', error);
      }
      setNotifications((list) => [...list, record]);
      return record.id;
    };
    const byType =
      (type: string) =>
      (message?: string, title?: string, extra: NotificationOptions = {}) =>
        showNotification({ type, message, title, ...extra });

    window.showNotification = showNotification;
    window.showSuccess = byType('success');
    window.showError = byType('error');
    window.showWarning = byType('warning');
    window.showInfo = byType('info');
    window.clearNotifications = () => setNotifications([]);
    return () => {
      delete window.showNotification;
      delete window.showSuccess;
      delete window.showError;
      delete window.showWarning;
      delete window.showInfo;
      delete window.clearNotifications;
    };
  }, []);

  if (notifications.length === 0) return null;
  return (
    <ToastStack data-testid="toast-stack">
      {notifications.map((notification) => (
        <NotificationToast key={notification.id} notification={notification} onRemove={remove} theme={theme} />
      ))}
    </ToastStack>
  );
}
