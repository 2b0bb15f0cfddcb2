import { useEffect, useMemo, useState } from 'react';
import type { MessageCenterPageProps } from '../shared/appContracts';
import { MessageCard } from './components/MessageCard';
import { handleMessageAction } from './messageActions';
import { emptyFilterText, matchesFilter, TYPE_TABS, type FilterId } from './messageFilters';
import {
  CardList,
  EmptyIcon,
  EmptyState,
  HeaderButton,
  HeaderButtons,
  HeaderRow,
  Heading,
  LoadingText,
  MessagePage,
  Tab,
  TabStrip,
} from './MessageCenterPage.styles';
import { messageStore } from './MessageStore';
import type { MessageEvent } from './messageTypes';
import { shownMessage, type ShownMessage } from './shownMessage';
import { WELCOME_MESSAGE } from './welcomeMessage';

const RELOADING_EVENTS: ReadonlySet<MessageEvent> = new Set([
  'messageAdded',
  'messageUpdated',
  'messageDeleted',
  'allMessagesRead',
  'allMessagesCleared',
]);

const markAsRead = (id: number) => void messageStore.markAsRead(id);

/** The stored messages: tabs, cards with their actions, mark as read and clear. */
export function MessageCenterPage({ theme }: MessageCenterPageProps) {
  const [messages, setMessages] = useState<ShownMessage[]>([]);
  const [filter, setFilter] = useState<FilterId>('all');
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    const loadMessages = () => {
      try {
        setMessages(messageStore.getMessages().map(shownMessage));
      } catch (error) {
        console.error('Failed to load messages:', error);
        setMessages([]);
      }
      setLoading(false);
    };
    loadMessages();
    const release = messageStore.addListener((event) => {
      if (RELOADING_EVENTS.has(event)) loadMessages();
    });
    if (messageStore.getMessages().length === 0) messageStore.addMessage(WELCOME_MESSAGE);
    return release;
  }, []);

  const shown = useMemo(() => messages.filter((message) => matchesFilter(message, filter)), [messages, filter]);
  const unread = useMemo(() => messages.filter((message) => !message.read).length, [messages]);

  if (loading) return <LoadingText $theme={theme}>加载消息中...</LoadingText>;

  const tabs: { id: FilterId; label: string }[] = [
    { id: 'all', label: `全部 (${messages.length})` },
    { id: 'unread', label: `未读 (${unread})` },
    ...TYPE_TABS,
  ];

  return (
    <MessagePage data-testid="message-center">
      <HeaderRow $theme={theme}>
        <Heading $theme={theme}>{`消息中心 ${unread > 0 ? `(${unread})` : ''}`}</Heading>
        <HeaderButtons>
          {unread > 0 && (
            <HeaderButton type="button" $theme={theme} onClick={() => messageStore.markAllAsRead()}>
              全部标记为已读
            </HeaderButton>
          )}
          <HeaderButton type="button" $theme={theme} onClick={() => messageStore.clearAllMessages()}>
            清空消息
          </HeaderButton>
        </HeaderButtons>
      </HeaderRow>
      <TabStrip $theme={theme} role="tablist">
        {tabs.map((tab) => (
          <Tab
            key={tab.id}
            type="button"
            role="tab"
            aria-selected={filter === tab.id}
            $theme={theme}
            $active={filter === tab.id}
            onClick={() => setFilter(tab.id)}
          >
            {tab.label}
          </Tab>
        ))}
      </TabStrip>
      {shown.length === 0 ? (
        <EmptyState $theme={theme} data-testid="message-empty">
          <EmptyIcon>📭</EmptyIcon>
          <div>暂无消息</div>
          <div>{emptyFilterText(filter)}</div>
        </EmptyState>
      ) : (
        <CardList>
          {shown.map((message, index) => (
            <MessageCard
              key={`${message.id}-${index}`}
              message={message}
              theme={theme}
              onRead={markAsRead}
              onAction={handleMessageAction}
            />
          ))}
        </CardList>
      )}
    </MessagePage>
  );
}
