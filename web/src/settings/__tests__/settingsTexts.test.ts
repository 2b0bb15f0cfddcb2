import { describe, expect, it } from 'vitest';
import { enUS } from '../../i18n/tables/enUS';
import { zhCN } from '../../i18n/tables/zhCN';

// Every text the settings page shows by key, as both tables must hold it: [key, en-US, zh-CN].
const TEXTS: [string, string, string][] = [
  ['title', 'Settings', '设置'],
  ['appearance', 'Appearance', '外观'],
  ['theme', 'Theme', '主题'],
  ['themeDesc', 'Change the application appearance mode', '更改应用程序的外观模式'],
  ['light', 'Light', '浅色'],
  ['dark', 'Dark', '深色'],
  ['viewMode', 'View Mode', '视图模式'],
  ['viewModeDesc', 'Change how apps are displayed in the store', '更改应用商店中应用的显示方式'],
  ['language', 'Language', '语言'],
  ['languageDesc', 'Change the application language', '更改应用程序的语言'],
  ['background', 'Background', '背景'],
  ['backgroundImage', 'Background Image', '背景图片'],
  ['backgroundDesc', 'Choose a background image for the application', '为应用程序选择背景图片'],
  ['backgroundURL', 'Enter image URL', '输入图片URL'],
  ['load', 'Load', '加载'],
  ['removeCustomBackground', 'Remove Custom Background', '移除自定义背景'],
  ['opacity', 'Background Opacity', '背景不透明度'],
  ['downloadDirectory', 'Download Settings', '下载设置'],
  ['downloadPath', 'Download Directory', '下载目录'],
  ['downloadPathDesc', 'Set the location where downloaded files will be saved', '设置应用下载文件的保存位置'],
  ['currentDownloadPath', 'Current Download Directory', '当前下载目录'],
  ['selectDownloadDirectory', 'Select Download Directory', '选择下载目录'],
  ['refreshDownloadDirectory', 'Refresh Download Directory', '刷新下载目录'],
  ['refreshing', 'Refreshing...', '刷新中...'],
  ['autoRunAfterDownload', 'Auto Run After Download', '下载完成后自动运行'],
  ['autoRunAfterDownloadDesc', 'When enabled, automatically runs the installer after download completes', '启用后，下载完成时会自动运行安装程序'],
  ['enabled', 'Enabled', '已启用'],
  ['disabled', 'Disabled', '已禁用'],
  ['systemInfo', 'System Information', '系统信息'],
  ['systemInfoDesc', 'Current System Details', '当前系统详细信息'],
  [
    'systemInfoDescription',
    'View detailed system information of the current runtime environment, including operating system, architecture, version and more',
    '查看当前运行环境的系统信息，包括操作系统、架构、版本等详细信息',
  ],
  ['operatingSystem', 'Operating System', '操作系统'],
  ['systemArchitecture', 'System Architecture', '系统架构'],
  ['systemVersion', 'System Version', '系统版本'],
  ['systemType', 'System Type', '系统类型'],
  ['systemLanguage', 'System Language', '系统语言'],
  ['refresh', 'Refresh System Info', '刷新系统信息'],
  ['versionInfo', 'Version Information', '版本信息'],
  ['appVersion', 'Application Version', '应用版本'],
  ['appVersionDesc', 'Current application version information', '当前应用的版本信息'],
  ['currentVersion', 'Current Version', '当前版本'],
];

describe('settings texts', () => {
  it('stand in both tables as the page shows them', () => {
    const en = enUS.settings as Record<string, string>;
    const zh = zhCN.settings as Record<string, string>;
    const wrong = TEXTS.filter(([key, english, chinese]) => en[key] !== english || zh[key] !== chinese);
    expect(wrong).toEqual([]);
  });

  it('leave "loading" out of both tables, so the busy button shows its fixed fallback', () => {
    expect('loading' in enUS.settings || 'loading' in zhCN.settings).toBe(false);
  });
});
