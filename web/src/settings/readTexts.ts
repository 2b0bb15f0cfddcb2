// What a card shows for a value the page reads itself: before the first answer, for an empty
// answer and after a failed read. Fixed texts, in every language.
export const DETECTING = '检测中...';
export const UNKNOWN = '未知';
export const READ_FAILED = '获取失败';
