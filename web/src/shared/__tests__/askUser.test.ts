import { afterEach, describe, expect, it, vi } from 'vitest';
import { askConfirmation, askText } from '../askUser';

afterEach(() => {
  vi.restoreAllMocks();
  delete window.showConfirm;
  delete window.showNumberPrompt;
});

describe('askConfirmation', () => {
  it.each([
    { answer: () => Promise.resolve(true), confirmed: true },
    { answer: () => Promise.resolve(false), confirmed: false },
    { answer: () => true, confirmed: true },
    { answer: () => Promise.reject('dialog failed'), confirmed: false },
    { answer: () => Promise.resolve('yes'), confirmed: false },
  ])('the box answering $answer gives $confirmed', async ({ answer, confirmed }) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    // The dialog service's confirm answers through a promise, the plain browser's at once.
    vi.spyOn(window, 'confirm').mockImplementation(answer as unknown as (message?: string) => boolean);
    expect(await askConfirmation('确定要删除此软件源吗？')).toBe(confirmed);
    expect(window.confirm).toHaveBeenCalledWith('确定要删除此软件源吗？');
  });

  it('asks a page confirmation function instead of the box when one is installed', async () => {
    const confirm = vi.spyOn(window, 'confirm');
    window.showConfirm = vi.fn(() => Promise.resolve(true));
    expect(await askConfirmation('x')).toBe(true);
    expect(confirm).not.toHaveBeenCalled();
  });
});

describe('askText', () => {
  it('hands back the text of the web view\'s prompt unchanged, or null', async () => {
    const prompt = vi.spyOn(window, 'prompt').mockReturnValueOnce('1').mockReturnValueOnce(null);
    expect(await askText('请输入要创建的副本数量:', '1')).toBe('1');
    expect(await askText('请输入要创建的副本数量:', '1')).toBeNull();
    expect(prompt).toHaveBeenCalledWith('请输入要创建的副本数量:', '1');
  });
});
