import { memo } from 'react';
import type { DownloadTask } from '../../platform/coreCommands';
import { formatTaskSize } from '../format/sizeText';
import {
  ActionButton,
  ActionRow,
  Badge,
  Card,
  FileName,
  Fill,
  HeadRow,
  InfoRow,
  StatusLabel,
  Track,
} from './DownloadTaskCard.styles';
import { statusLook, taskButtons, type TaskAction } from './taskStatus';

interface DownloadTaskCardProps {
  task: DownloadTask;
  dark: boolean;
  onAction: (action: TaskAction, task: DownloadTask) => void;
}

const number = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

// One decimal with an exact half going up: 42.45 → 42.5.
const percentText = (progress: number) => `${(Math.round(progress * 10) / 10).toFixed(1)}%`;

function DownloadTaskCard({ task, dark, onAction }: DownloadTaskCardProps) {
  const { label, colour } = statusLook(task.status);
  const progress = number(task.progress);
  const fileName = String(task.file_name ?? '');
  return (
    <Card $dark={dark} $colour={colour} data-task-id={task.id} data-status={task.status}>
      <HeadRow $dark={dark}>
        <FileName>{fileName}</FileName>
        <StatusLabel $colour={colour} data-role="status">
          {label}
        </StatusLabel>
      </HeadRow>
      <Track $dark={dark}>
        <Fill $colour={colour} style={{ width: `${Math.min(Math.max(progress, 0), 100)}%` }} data-role="fill" />
      </Track>
      <InfoRow $dark={dark} data-role="info">
        <span>{percentText(progress)}</span>
        <span>{`${formatTaskSize(number(task.downloaded_size))} / ${formatTaskSize(number(task.total_size))}`}</span>
        <span>{task.speed || '0.0 B/s'}</span>
      </InfoRow>
      <ActionRow>
        {taskButtons(task.status, fileName).map((button) => (
          <ActionButton key={button.action} type="button" $kind={button.kind} onClick={() => onAction(button.action, task)}>
            {button.label}
          </ActionButton>
        ))}
        {task.is_copy ? (
          <Badge $colour={dark ? '#ffc107' : '#ff8c00'}>副本</Badge>
        ) : number(task.copy_count) > 0 ? (
          <Badge $colour={dark ? '#999' : '#666'}>{`副本数: ${task.copy_count}`}</Badge>
        ) : null}
      </ActionRow>
    </Card>
  );
}

export default memo(DownloadTaskCard);
