import type { MessageInput } from './messageTypes';

/** Added by the message centre whenever it opens on an empty store. */
export const WELCOME_MESSAGE: MessageInput = {
  title: '欢迎使用 Quillpost',
  content: '感谢您使用 Quillpost！这里是您的消息中心，您可以查看系统通知、下载状态和其他重要信息。',
  type: 'system',
  source: 'system',
  actions: [{ label: '了解更多', type: 'primary', action: 'learn' }],
};
