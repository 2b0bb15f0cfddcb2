import { ActionButton, ActionRow, Badge, BadgeLine, Card, CardText, CardTitle } from '../MessageCenterPage.styles';
import { formatRelativeTime } from '../relativeTime';
import type { ShownMessage } from '../shownMessage';
import { typeBadge } from '../typeBadges';

interface MessageCardProps {
  message: ShownMessage;
  theme: string;
  onRead: (id: number) => void;
  onAction: (id: number, action: string) => void;
}

// Not memoised: the age is worked out at every render of the page.
export function MessageCard({ message, theme, onRead, onAction }: MessageCardProps) {
  const badge = typeBadge(message.type);
  return (
    <Card
      $theme={theme}
      $unread={!message.read}
      onClick={() => {
        if (!message.read) onRead(message.id);
      }}
      data-testid="message-card"
      data-read={message.read}
    >
      <CardTitle $theme={theme}>{message.title}</CardTitle>
      <BadgeLine $theme={theme}>
        <Badge $colour={badge.colour} $empty={badge.text === ''} data-testid="message-badge">
          {badge.text}
        </Badge>
        <span>{formatRelativeTime(message.time)}</span>
      </BadgeLine>
      <CardText $theme={theme}>{message.content}</CardText>
      {message.actions.length > 0 && (
        <ActionRow>
          {message.actions.map((action, index) => (
            <ActionButton
              key={`${action.action}-${index}`}
              type="button"
              $theme={theme}
              $kind={action.type}
              onClick={(event) => {
                event.stopPropagation();
                onAction(message.id, action.action);
              }}
            >
              {action.label}
            </ActionButton>
          ))}
        </ActionRow>
      )}
    </Card>
  );
}
