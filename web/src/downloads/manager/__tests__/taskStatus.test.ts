import { describe, expect, it } from 'vitest';
import { isInstallerFileName, statusLook, taskButtons } from '../taskStatus';

describe('a task card by status', () => {
  it.each<[string, string, string, string, string[]]>([
    // [status, file name, label, colour, buttons]
    ['Pending', 'a.zip', '等待中', '#6c757d', ['开始']],
    ['Downloading', 'a.zip', '下载中', '#007bff', ['暂停', '取消']],
    ['Paused', 'a.zip', '已暂停', '#ffc107', ['恢复', '取消']],
    ['Completed', 'setup.EXE', '已完成', '#28a745', ['运行安装程序', '创建副本', '删除']],
    ['Completed', 'a.Msi', '已完成', '#28a745', ['运行安装程序', '创建副本', '删除']],
    ['Completed', 'tool.AppImage', '已完成', '#28a745', ['运行安装程序', '创建副本', '删除']],
    ['Completed', 'deb', '已完成', '#28a745', ['运行安装程序', '创建副本', '删除']],
    ['Completed', 'notes.zip', '已完成', '#28a745', ['创建副本', '删除']],
    ['Completed', 'README', '已完成', '#28a745', ['创建副本', '删除']],
    ['Failed', 'setup.exe', '下载失败', '#dc3545', ['创建副本', '删除']],
    ['Cancelled', 'setup.exe', '已取消', '#6c757d', ['创建副本', '删除']],
    ['Error', 'a.zip', 'Error', '#6c757d', []],
    ['toString', 'a.zip', 'toString', '#6c757d', []],
  ])('%s %s', (status, fileName, label, colour, buttons) => {
    expect(statusLook(status)).toEqual({ label, colour });
    expect(taskButtons(status, fileName).map((button) => button.label)).toEqual(buttons);
  });

  it('knows installers by their last extension only', () => {
    expect(isInstallerFileName('app.exe.zip')).toBe(false);
    expect(isInstallerFileName('app.zip.rpm')).toBe(true);
  });
});
