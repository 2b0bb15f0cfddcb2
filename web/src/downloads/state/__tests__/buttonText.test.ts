import i18next from 'i18next';
import { describe, expect, it } from 'vitest';
import type { AppActionState, AppDownloadStatus } from '../../../shared/appContracts';
import { setUpTranslator } from '../../../i18n/translator';
import { downloadButtonText, type Translate } from '../buttonText';

function translatorIn(language: string): Translate {
  const translator = setUpTranslator(i18next.createInstance());
  void translator.changeLanguage(language);
  return (key, fallback) => (fallback === undefined ? translator.t(key) : translator.t(key, fallback));
}

const NEVER_ASKED: AppActionState = { action: '下载', isInstalled: false };

describe('download button labels', () => {
  const zh = translatorIn('zh-CN');
  const en = translatorIn('en-US');
  it.each<[AppDownloadStatus, AppActionState['action'], string, string]>([
    // [status, action label, zh-CN, en-US]
    ['idle', '下载', '下载', 'Download'],
    ['preparing', '下载', '准备下载', '准备中'],
    ['downloading', '下载', '正在下载文件', '下载中'],
    ['paused', '下载', '已暂停', 'Paused'],
    ['failed', '下载', '下载失败', 'Failed'],
    ['cancelled', '下载', '已取消', 'Cancelled'],
    ['extracted', '下载', '解压完成', '解压完成'],
    ['starting', '下载', '正在启动下载', 'Starting Download'],
    ['completed', '安装', '安装', '安装'],
    ['completed', '运行', '运行', '运行'],
    ['completed', '打开', '打开', 'Open'],
    // A finished file whose label was never asked opens.
    ['completed', '下载', '打开', 'Open'],
  ])('%s with %s: %s / %s', (status, action, chinese, english) => {
    const state = action === '下载' ? NEVER_ASKED : { action, isInstalled: action !== '安装' };
    expect(downloadButtonText(status, state, zh)).toBe(chinese);
    expect(downloadButtonText(status, state, en)).toBe(english);
  });

  it('never shows a key', () => {
    const statuses: AppDownloadStatus[] = ['pausing', 'resuming', 'extracting', 'running', 'processing', 'analyzingFile'];
    for (const t of [zh, en]) {
      for (const status of statuses) expect(downloadButtonText(status, NEVER_ASKED, t)).not.toMatch(/downloadManager\./);
    }
  });
});
