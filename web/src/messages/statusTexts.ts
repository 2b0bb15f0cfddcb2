// Body texts of download and install messages, by status. The progress is written in its
// shortest number form; a progress that is not given counts as 0.

function progressText(progress: unknown): string {
  return String(progress || 0);
}

export function downloadStatusText(status: unknown, progress: unknown): string {
  switch (status) {
    case 'downloading':
      return `正在下载... ${progressText(progress)}%`;
    case 'paused':
      return `下载已暂停 (${progressText(progress)}%)`;
    case 'completed':
      return '下载完成，可以开始安装';
    case 'error':
      return '下载失败，请检查网络连接';
    default:
      return '准备下载...';
  }
}

export function installStatusText(status: unknown, progress: unknown): string {
  switch (status) {
    case 'installing':
      return `正在安装... ${progressText(progress)}%`;
    case 'completed':
      return '安装完成，应用已准备就绪';
    case 'error':
      return '安装失败，请重试或联系支持';
    default:
      return '准备安装...';
  }
}
