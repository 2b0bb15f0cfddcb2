import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { useNavigation } from '../useNavigation';

function setUp() {
  const { result } = renderHook(() => useNavigation());
  return { nav: () => result.current };
}

describe('overlays and categories', () => {
  it('never keeps both overlays on through the toggles', () => {
    const { nav } = setUp();
    act(() => nav().toggleDownloadManager());
    act(() => nav().toggleMessages());
    expect([nav().isDownloadManagerVisible, nav().isMessagesVisible]).toEqual([false, true]);
    act(() => nav().toggleDownloadManager());
    expect([nav().isDownloadManagerVisible, nav().isMessagesVisible]).toEqual([true, false]);
    act(() => nav().toggleDownloadManager());
    expect([nav().isDownloadManagerVisible, nav().isMessagesVisible]).toEqual([false, false]);
  });

  it('turns the download manager off on a new category, never the message centre', () => {
    const { nav } = setUp();
    act(() => nav().toggleMessages());
    act(() => nav().setSelectedApp({ id: 'a', name: 'A' }));
    act(() => nav().handleCategoryChange('software'));
    expect(nav()).toMatchObject({ currentCategory: 'software', isMessagesVisible: true, selectedApp: null });
    act(() => nav().toggleDownloadManager());
    act(() => nav().handleCategoryChange('settings'));
    expect(nav().isDownloadManagerVisible).toBe(false);
  });

  it('changes nothing when the current category is chosen again', () => {
    const { nav } = setUp();
    act(() => nav().toggleDownloadManager());
    act(() => nav().setSelectedApp({ id: 'a', name: 'A' }));
    act(() => nav().handleCategoryChange('dev-tools'));
    expect(nav()).toMatchObject({ isDownloadManagerVisible: true, selectedApp: { id: 'a' } });
  });
});

describe('download dropdown', () => {
  it('closes on a press outside the dropdown elements only', () => {
    const { nav } = setUp();
    const inside = document.createElement('div');
    inside.setAttribute('data-download-dropdown', 'true');
    const button = document.createElement('button');
    inside.append(button);
    const outside = document.createElement('p');
    document.body.append(inside, outside);
    act(() => nav().setOpenDropdownId('app-1'));
    act(() => void button.dispatchEvent(new MouseEvent('mousedown', { bubbles: true })));
    expect(nav().openDropdownId).toBe('app-1');
    act(() => void outside.dispatchEvent(new MouseEvent('mousedown', { bubbles: true })));
    expect(nav().openDropdownId).toBeNull();
    inside.remove();
    outside.remove();
  });
});
