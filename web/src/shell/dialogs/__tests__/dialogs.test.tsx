import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import '../../../i18n/translator';
import { ConfirmDialogContainer } from '../ConfirmDialogContainer';
import { ConfirmDialogManager, confirmDialogManager, promptDialogManager } from '../dialogManagers';
import { PromptDialogContainer } from '../PromptDialogContainer';

afterEach(() => {
  confirmDialogManager.clear();
  promptDialogManager.clear();
  vi.useRealTimers();
});

describe('dialog managers', () => {
  it('queue dialogs with rising ids and answer each asker', async () => {
    const manager = new ConfirmDialogManager();
    const render = vi.fn();
    manager.setRenderCallback(render);
    const first = manager.show({ message: 'one', onConfirm: () => 'ignored' } as never);
    const second = manager.show({ message: 'two' });
    expect(manager.dialogs.map((dialog) => [dialog.id, dialog.message])).toEqual([[1, 'one'], [2, 'two']]);
    manager.dialogs[1].onCancel();
    manager.dialogs[0].onConfirm();
    expect(await first).toBe(true);
    expect(await second).toBe(false);
    expect(render).toHaveBeenLastCalledWith([]);
  });

  it('leave the answers of cleared dialogs pending', async () => {
    const manager = new ConfirmDialogManager();
    const answer = vi.fn();
    void manager.show({ message: 'x' }).then(answer);
    manager.clear();
    await Promise.resolve();
    expect(answer).not.toHaveBeenCalled();
  });
});

describe('ConfirmDialog', () => {
  it('uses the default texts and cancels on Escape and on the backdrop', async () => {
    render(<ConfirmDialogContainer />);
    let first!: Promise<boolean>;
    act(() => {
      first = confirmDialogManager.show({ message: '删除?' });
    });
    expect(screen.getByRole('heading').textContent).toBe('确认');
    expect(screen.getByRole('button', { name: '取消' })).toBeTruthy();
    act(() => void fireEvent.keyDown(document, { key: 'Escape' }));
    expect(await first).toBe(false);
    let second!: Promise<boolean>;
    act(() => {
      second = confirmDialogManager.show({ message: '再问', type: 'danger', confirmText: '删除' });
    });
    fireEvent.click(screen.getByRole('dialog'));
    expect(screen.queryByTestId('confirm-dialog')).not.toBeNull();
    fireEvent.click(screen.getByTestId('confirm-dialog'));
    expect(await second).toBe(false);
  });

  it('answers true on its confirm button', async () => {
    render(<ConfirmDialogContainer />);
    let answer!: Promise<boolean>;
    act(() => {
      answer = confirmDialogManager.show({ message: 'ok?' });
    });
    fireEvent.click(screen.getByRole('button', { name: '确认' }));
    expect(await answer).toBe(true);
    expect(screen.queryByTestId('confirm-dialog')).toBeNull();
  });
});

describe('PromptDialog', () => {
  it('starts with the default text, rejects what the check refuses and confirms on Enter', async () => {
    vi.useFakeTimers();
    render(<PromptDialogContainer />);
    let answer!: Promise<string | null>;
    act(() => {
      answer = promptDialogManager.show({
        message: '请输入要创建的副本数量:',
        defaultValue: '1',
        validation: (text) => (text === '0' ? '至少一个' : /^\d+$/.test(text) || false),
      });
    });
    const field = screen.getByRole('textbox') as HTMLInputElement;
    expect(field.value).toBe('1');
    act(() => vi.advanceTimersByTime(100));
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: 'x' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(screen.getByRole('alert').textContent).toBe('输入无效');
    fireEvent.change(field, { target: { value: '0' } });
    expect(screen.queryByRole('alert')).toBeNull();
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(screen.getByRole('alert').textContent).toBe('至少一个');
    fireEvent.change(field, { target: { value: '3' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(await answer).toBe('3');
  });

  it('answers null when cancelled', async () => {
    render(<PromptDialogContainer />);
    let answer!: Promise<string | null>;
    act(() => {
      answer = promptDialogManager.show({ title: '名称' });
    });
    expect(screen.getByRole('heading').textContent).toBe('名称');
    fireEvent.click(screen.getByRole('button', { name: '取消' }));
    expect(await answer).toBeNull();
  });
});

describe('scrolling behind dialogs', () => {
  it('stays locked until the last of several stacked dialogs closes, then is as before', async () => {
    document.body.style.overflow = 'auto';
    render(
      <>
        <ConfirmDialogContainer />
        <PromptDialogContainer />
      </>,
    );
    let first!: Promise<boolean>;
    let second!: Promise<boolean>;
    let third!: Promise<string | null>;
    act(() => {
      first = confirmDialogManager.show({ message: 'one' });
      second = confirmDialogManager.show({ message: 'two' });
      third = promptDialogManager.show({ message: 'three' });
    });
    expect(document.body.style.overflow).toBe('hidden');
    act(() => confirmDialogManager.dialogs[0].onCancel());
    expect(await first).toBe(false);
    expect(document.body.style.overflow).toBe('hidden');
    act(() => promptDialogManager.dialogs[0].onCancel());
    expect(await third).toBeNull();
    expect(document.body.style.overflow).toBe('hidden');
    act(() => confirmDialogManager.dialogs[0].onConfirm());
    expect(await second).toBe(true);
    expect(document.body.style.overflow).toBe('auto');
  });
});
