import { useEffect, useRef, useState, type ChangeEvent } from 'react';
import {
  ClearButton,
  HistorySection,
  ListRow,
  SearchArea,
  SearchIcon,
  SearchInput,
  SearchList,
  SectionHead,
} from './AppHeader.styles';
import { ClockIcon, MagnifierIcon } from './headerIcons';
import { clearStoredSearchHistory, readSearchHistory, recordSearch, storeSearchHistory } from './searchHistory';

interface SearchBoxProps {
  theme: string;
  /** The search text the catalogue applies: the box shows it, and only it. */
  text: string;
  onSearch: (text: string) => void;
  hasBackgroundImage: boolean;
  backgroundOpacity: number;
}

// Leaving the box closes the list a little later, so that a press on one of its rows still lands.
const CLOSE_DELAY_MS = 200;

/**
 * The search box and its list of recent searches. The text is the catalogue's: an edit or a pick
 * hands it on, and the box shows what comes back, so a change of category that gives the search
 * up empties the box too.
 */
export function SearchBox({ theme, text, onSearch, hasBackgroundImage, backgroundOpacity }: SearchBoxProps) {
  const [listOpen, setListOpen] = useState(false);
  const [focused, setFocused] = useState(false);
  const [history, setHistory] = useState(readSearchHistory);
  const closeTimer = useRef<number | undefined>(undefined);

  useEffect(() => () => window.clearTimeout(closeTimer.current), []);

  const handleChange = (event: ChangeEvent<HTMLInputElement>) => {
    const value = event.target.value;
    onSearch(value);
    const next = recordSearch(history, value);
    if (next) {
      setListOpen(true);
      setHistory(next);
      storeSearchHistory(next);
    } else {
      setListOpen(false);
    }
  };

  const pick = (value: string) => {
    onSearch(value);
    setListOpen(false);
  };

  const clearHistory = () => {
    setHistory([]);
    clearStoredSearchHistory();
  };

  const panel = { $theme: theme, $hasImage: hasBackgroundImage, $opacity: backgroundOpacity };
  // An open list with no row to show is not drawn.
  const showList = listOpen && (history.length > 0 || text !== '');

  return (
    <SearchArea>
      <SearchIcon $theme={theme} $focused={focused}>
        <MagnifierIcon />
      </SearchIcon>
      <SearchInput
        {...panel}
        type="text"
        value={text}
        placeholder="搜索应用..."
        onChange={handleChange}
        onFocus={() => {
          window.clearTimeout(closeTimer.current);
          setFocused(true);
          setListOpen(true);
        }}
        onBlur={() => {
          setFocused(false);
          closeTimer.current = window.setTimeout(() => setListOpen(false), CLOSE_DELAY_MS);
        }}
      />
      {showList && (
        <SearchList {...panel} data-testid="search-list">
          {history.length > 0 && (
            <HistorySection $theme={theme}>
              <SectionHead $theme={theme}>
                <span>搜索历史</span>
                <ClearButton type="button" onClick={clearHistory}>
                  清除
                </ClearButton>
              </SectionHead>
              {history.map((entry) => (
                <ListRow key={entry} $theme={theme} onClick={() => pick(entry)} data-testid="search-history-row">
                  <ClockIcon />
                  <span>{entry}</span>
                </ListRow>
              ))}
            </HistorySection>
          )}
          {text !== '' && (
            <ListRow $theme={theme} onClick={() => pick(text)} data-testid="search-row">
              <MagnifierIcon />
              <span>{`搜索 "${text}"`}</span>
            </ListRow>
          )}
        </SearchList>
      )}
    </SearchArea>
  );
}
