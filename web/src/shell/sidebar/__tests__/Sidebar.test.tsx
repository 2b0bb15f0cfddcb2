import { fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import '../../../i18n/translator';
import { Sidebar } from '../Sidebar';

beforeEach(() => localStorage.clear());

const collapsed = () => document.querySelector('[data-sidebar]')!.getAttribute('data-collapsed');

describe('Sidebar', () => {
  it.each([
    { stored: null, start: 'true' },
    { stored: 'false', start: 'false' },
    { stored: '{oops', start: 'true' },
    { stored: '"yes"', start: 'true' },
  ])('stored $stored starts collapsed: $start, and is written back at once', ({ stored, start }) => {
    if (stored !== null) localStorage.setItem('sidebarCollapsed', stored);
    render(<Sidebar currentCategory="dev-tools" onCategorySelect={() => {}} defaultCollapsed />);
    expect(collapsed()).toBe(start);
    expect(localStorage.getItem('sidebarCollapsed')).toBe(start);
  });

  it('remembers the collapse button and reports every item press', () => {
    const select = vi.fn();
    render(<Sidebar currentCategory="settings" onCategorySelect={select} />);
    fireEvent.click(screen.getByTitle('Collapse menu'));
    expect(localStorage.getItem('sidebarCollapsed')).toBe('true');
    expect(screen.getByTitle('Expand menu')).toBeTruthy();
    fireEvent.click(screen.getByText('Settings'));
    fireEvent.click(screen.getByText('Tools'));
    expect(select.mock.calls).toEqual([['settings'], ['tooldown']]);
  });

  it('marks only the current item, none for the source manager', () => {
    const marks = () => [...document.querySelectorAll('[data-selected]')].map((item) => item.getAttribute('data-selected'));
    const view = render(<Sidebar currentCategory="software" onCategorySelect={() => {}} />);
    expect(marks()).toEqual(['false', 'true', 'false', 'false']);
    view.rerender(<Sidebar currentCategory="sources" onCategorySelect={() => {}} />);
    expect(marks()).toEqual(['false', 'false', 'false', 'false']);
  });
});
