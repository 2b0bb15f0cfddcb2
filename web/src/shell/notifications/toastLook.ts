interface TypeLook {
  icon: string;
  titleKey: string;
  defaultTitle: string;
  light: ToastColours;
  dark: ToastColours;
}

export interface ToastColours {
  background: string;
  text: string;
  border: string;
  bar: string;
}

const LOOKS: Record<string, TypeLook> = {
  success: {
    icon: '✓',
    titleKey: 'notification.success',
    defaultTitle: '成功',
    light: { background: '#d4edda', text: '#155724', border: '#c3e6cb', bar: '#28a745' },
    dark: { background: '#1a472a', text: '#68d391', border: '#2d5a3d', bar: '#68d391' },
  },
  error: {
    icon: '✕',
    titleKey: 'notification.error',
    defaultTitle: '错误',
    light: { background: '#f8d7da', text: '#721c24', border: '#f5c6cb', bar: '#dc3545' },
    dark: { background: '#5a1a1a', text: '#fc8181', border: '#6d2d2d', bar: '#fc8181' },
  },
  warning: {
    icon: '⚠',
    titleKey: 'notification.warning',
    defaultTitle: '警告',
    light: { background: '#fff3cd', text: '#856404', border: '#ffeaa7', bar: '#ffc107' },
    dark: { background: '#5a4a1a', text: '#f6e05e', border: '#6d5d2d', bar: '#f6e05e' },
  },
  info: {
    icon: 'ℹ',
    titleKey: 'notification.info',
    defaultTitle: '信息',
    light: { background: '#d1ecf1', text: '#0c5460', border: '#bee5eb', bar: '#17a2b8' },
    dark: { background: '#1a3a5a', text: '#63b3ed', border: '#2d4d6d', bar: '#63b3ed' },
  },
};

const NEUTRAL: TypeLook = {
  icon: '•',
  titleKey: 'notification.notification',
  defaultTitle: '通知',
  light: { background: '#ffffff', text: '#000000', border: '#e0e0e0', bar: '#6c757d' },
  dark: { background: '#2a2a2d', text: '#ffffff', border: '#404040', bar: '#ffffff' },
};

export function toastLook(type: unknown): TypeLook {
  return (typeof type === 'string' && Object.prototype.hasOwnProperty.call(LOOKS, type) && LOOKS[type]) || NEUTRAL;
}

export function toastColours(type: unknown, theme: string): ToastColours {
  const look = toastLook(type);
  return theme === 'dark' ? look.dark : look.light;
}
