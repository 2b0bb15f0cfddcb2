import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { readSearchHistory, recordSearch } from '../searchHistory';
import { SearchBox } from '../SearchBox';

beforeEach(() => localStorage.clear());
afterEach(() => vi.useRealTimers());

describe('recordSearch', () => {
  it.each([
    { history: [], text: 'a', next: ['a'] },
    { history: ['ab', 'a'], text: 'abc', next: ['abc', 'ab', 'a'] },
    { history: ['c', 'b', 'a'], text: 'a', next: ['a', 'c', 'b'] },
    { history: ['e', 'd', 'c', 'b', 'a'], text: 'f', next: ['f', 'e', 'd', 'c', 'b'] },
    { history: ['a'], text: 'a ', next: ['a ', 'a'] },
    { history: ['a'], text: 'A', next: ['A', 'a'] },
    { history: ['a'], text: '   ', next: null },
    { history: ['a'], text: '', next: null },
  ])('$history + "$text" → $next', ({ history, text, next }) => {
    expect(recordSearch(history, text)).toEqual(next);
  });
});

describe('readSearchHistory', () => {
  it.each([
    { stored: '["b","a"]', history: ['b', 'a'] },
    { stored: '{"a":1}', history: [] },
    { stored: 'not json', history: [] },
    { stored: '["a",3,"a","b","c","d","e","f"]', history: ['a', 'b', 'c', 'd', 'e'] },
  ])('stored $stored reads as $history', ({ stored, history }) => {
    localStorage.setItem('searchHistory', stored);
    expect(readSearchHistory()).toEqual(history);
  });
});

describe('SearchBox', () => {
  // The box of a page whose search text follows every search it is handed, as the catalogue's does.
  function renderBox() {
    const onSearch = vi.fn();
    let giveUp = () => {};
    function Page() {
      const [text, setText] = useState('');
      giveUp = () => setText('');
      const search = (value: string) => {
        onSearch(value);
        setText(value);
      };
      return <SearchBox theme="light" text={text} onSearch={search} hasBackgroundImage={false} backgroundOpacity={0.8} />;
    }
    render(<Page />);
    return { onSearch, box: screen.getByPlaceholderText<HTMLInputElement>('搜索应用...'), giveUp: () => act(() => giveUp()) };
  }
  const historyRows = () => screen.queryAllByTestId('search-history-row').map((row) => row.textContent);

  it('records every edit with text, passes every edit on and closes on blank text', () => {
    const { onSearch, box } = renderBox();
    for (const text of ['v', 'vi', 'vim', 'vi']) fireEvent.change(box, { target: { value: text } });
    expect(JSON.parse(localStorage.getItem('searchHistory')!)).toEqual(['vi', 'vim', 'v']);
    expect(screen.getByTestId('search-row').textContent).toBe('搜索 "vi"');
    fireEvent.change(box, { target: { value: '  ' } });
    expect(onSearch.mock.calls.map(([text]) => text)).toEqual(['v', 'vi', 'vim', 'vi', '  ']);
    expect(screen.queryByTestId('search-list')).toBeNull();
    expect(JSON.parse(localStorage.getItem('searchHistory')!)).toEqual(['vi', 'vim', 'v']);
  });

  it('picks an entry without reordering the history', () => {
    localStorage.setItem('searchHistory', '["b","a"]');
    const { onSearch, box } = renderBox();
    fireEvent.focus(box);
    fireEvent.click(screen.getByText('a'));
    expect(onSearch).toHaveBeenLastCalledWith('a');
    expect(box.value).toBe('a');
    expect(screen.queryByTestId('search-list')).toBeNull();
    fireEvent.focus(box);
    expect(historyRows()).toEqual(['b', 'a']);
  });

  it('shows the text the page applies: a search given up elsewhere empties the box', () => {
    const { onSearch, box, giveUp } = renderBox();
    fireEvent.change(box, { target: { value: 'S0 App 3' } });
    expect(box.value).toBe('S0 App 3');
    giveUp();
    expect(box.value).toBe('');
    expect(screen.queryByTestId('search-row')).toBeNull();
    fireEvent.change(box, { target: { value: '1' } });
    expect(onSearch).toHaveBeenLastCalledWith('1');
  });

  it('clears the history and its stored key', () => {
    localStorage.setItem('searchHistory', '["b","a"]');
    const { box } = renderBox();
    fireEvent.focus(box);
    fireEvent.click(screen.getByText('清除'));
    expect(localStorage.getItem('searchHistory')).toBeNull();
    expect(historyRows()).toEqual([]);
  });

  it('closes the list 200 ms after the box loses focus', () => {
    vi.useFakeTimers();
    localStorage.setItem('searchHistory', '["a"]');
    const { box } = renderBox();
    fireEvent.focus(box);
    fireEvent.blur(box);
    act(() => vi.advanceTimersByTime(199));
    expect(screen.queryByTestId('search-list')).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByTestId('search-list')).toBeNull();
  });
});
