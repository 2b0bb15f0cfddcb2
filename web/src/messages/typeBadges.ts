// The coloured pill before a message's age: by type, with a word for some types only.
const BADGES: Record<string, { colour: string; text: string }> = {
  system: { colour: '#34c759', text: '系统' },
  app_popup: { colour: '#5856d6', text: '' },
  download: { colour: '#0066CC', text: '下载' },
  install: { colour: '#30d158', text: '' },
  update: { colour: '#ff9500', text: '更新' },
  error: { colour: '#ff3b30', text: '错误' },
  notification: { colour: '#007aff', text: '' },
};

const OTHER = { colour: '#8e8e93', text: '' };

export function typeBadge(type: string): { colour: string; text: string } {
  return Object.prototype.hasOwnProperty.call(BADGES, type) ? BADGES[type] : OTHER;
}
