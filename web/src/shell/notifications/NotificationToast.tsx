import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { countdownDuration, type NotificationRecord } from './notificationOptions';
import {
  CloseButton,
  CountdownBar,
  ToastBox,
  ToastHeader,
  ToastIcon,
  ToastMessage,
  ToastTitle,
} from './NotificationToast.styles';
import { toastColours, toastLook } from './toastLook';

interface NotificationToastProps {
  notification: NotificationRecord;
  onRemove: (id: number) => void;
  theme: string;
}

const TICK_MS = 50;
const EXIT_MS = 300;

export function NotificationToast({ notification, onRemove, theme }: NotificationToastProps) {
  const { t } = useTranslation();
  const [remaining, setRemaining] = useState(100);
  const [exiting, setExiting] = useState(false);
  const exitTimer = useRef<number | undefined>(undefined);
  const removeRef = useRef(onRemove);
  removeRef.current = onRemove;
  const { id, autoClose } = notification;
  const duration = countdownDuration(notification);

  // Only the first exit counts: the countdown of a toast closed by hand keeps ticking until the
  // toast is gone, and must not start a second one.
  const startExit = useRef(() => {});
  startExit.current = () => {
    if (exitTimer.current !== undefined) return;
    setExiting(true);
    exitTimer.current = window.setTimeout(() => removeRef.current(id), EXIT_MS);
  };

  useEffect(() => () => window.clearTimeout(exitTimer.current), []);

  useEffect(() => {
    if (autoClose === false) return undefined;
    const step = (TICK_MS / duration) * 100;
    let left = 100;
    const timer = window.setInterval(() => {
      left -= step;
      if (left <= 0) {
        window.clearInterval(timer);
        setRemaining(0);
        startExit.current();
      } else {
        setRemaining(left);
      }
    }, TICK_MS);
    return () => window.clearInterval(timer);
  }, [id, autoClose, duration]);

  const look = toastLook(notification.type);
  const colours = toastColours(notification.type, theme);
  const title = notification.title || t(look.titleKey, look.defaultTitle);
  const hasMessage = Boolean(notification.message);

  return (
    <ToastBox $colours={colours} $exiting={exiting} role="status" data-testid="toast" data-type={notification.type}>
      <ToastHeader $spaced={hasMessage}>
        <ToastTitle>
          <ToastIcon>{look.icon}</ToastIcon>
          <span>{title}</span>
        </ToastTitle>
        <CloseButton type="button" aria-label="关闭" onClick={() => startExit.current()}>
          ✕
        </CloseButton>
      </ToastHeader>
      {hasMessage && <ToastMessage>{notification.message}</ToastMessage>}
      {autoClose !== false && (
        <CountdownBar $colour={colours.bar} style={{ width: `${remaining}%` }} data-testid="toast-bar" />
      )}
    </ToastBox>
  );
}
