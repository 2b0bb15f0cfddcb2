// What the buttons under a message do: an information toast, and for most of them the message is
// read. Nothing else happens: no download, file or app is touched and no page opens.
import { messageStore } from './MessageStore';

interface ActionOutcome {
  toast?: { text: string; title: string };
  marksRead: boolean;
}

const OUTCOMES: Record<string, ActionOutcome> = {
  retry: { toast: { text: '正在重试操作...', title: '重试' }, marksRead: false },
  dismiss: { marksRead: true },
  update: { toast: { text: '正在检查更新...', title: '更新' }, marksRead: false },
  remind: { toast: { text: '将在稍后提醒您', title: '提醒' }, marksRead: true },
  open: { toast: { text: '正在打开应用...', title: '打开' }, marksRead: true },
  learn: { toast: { text: '正在打开帮助页面...', title: '帮助' }, marksRead: true },
  viewDownload: { toast: { text: '正在打开下载管理器...', title: '下载' }, marksRead: true },
  launch: { toast: { text: '正在启动应用...', title: '启动' }, marksRead: true },
  details: { toast: { text: '正在打开应用详情...', title: '详情' }, marksRead: true },
  viewLog: { toast: { text: '正在打开错误日志...', title: '日志' }, marksRead: true },
  pause: { toast: { text: '已暂停下载', title: '暂停' }, marksRead: false },
  resume: { toast: { text: '正在继续下载...', title: '继续' }, marksRead: false },
  cancel: { toast: { text: '已取消操作', title: '取消' }, marksRead: true },
  install: { toast: { text: '正在开始安装...', title: '安装' }, marksRead: false },
  openFolder: { toast: { text: '正在打开文件夹...', title: '文件夹' }, marksRead: true },
  delete: { toast: { text: '正在删除文件...', title: '删除' }, marksRead: true },
  createShortcut: { toast: { text: '正在创建快捷方式...', title: '快捷方式' }, marksRead: true },
  viewError: { toast: { text: '正在打开错误详情...', title: '错误详情' }, marksRead: true },
};

export function handleMessageAction(messageId: number, action: string): void {
  console.log(`执行操作: ${action} for message ${messageId}`);
  const outcome = Object.prototype.hasOwnProperty.call(OUTCOMES, action) ? OUTCOMES[action] : undefined;
  if (!outcome) {
    console.log('未知操作:', action);
    return;
  }
  if (outcome.toast) window.showInfo?.(outcome.toast.text, outcome.toast.title);
  if (outcome.marksRead) messageStore.markAsRead(messageId);
}
