import styled from 'styled-components';
import type { ButtonKind } from './taskStatus';
import { pick } from './DownloadManagerPage.styles';

export const Card = styled.div<{ $dark: boolean; $colour: string }>`
  background: ${({ $dark }) => pick($dark, '#ffffff', '#1d1d1f')};
  border-radius: 8px;
  padding: 15px;
  box-shadow: 0 2px 4px ${({ $dark }) => pick($dark, 'rgba(0, 0, 0, 0.1)', 'rgba(0, 0, 0, 0.3)')};
  border-left: 4px solid ${({ $colour }) => $colour};
`;

export const HeadRow = styled.div<{ $dark: boolean }>`
  display: flex;
  justify-content: space-between;
  align-items: center;
  gap: 10px;
  font-size: 16px;
  color: ${({ $dark }) => pick($dark, '#333', '#f5f5f7')};
`;

export const FileName = styled.span`
  font-weight: bold;
  overflow-wrap: anywhere;
`;

export const StatusLabel = styled.span<{ $colour: string }>`
  font-weight: bold;
  white-space: nowrap;
  color: ${({ $colour }) => $colour};
`;

export const Track = styled.div<{ $dark: boolean }>`
  margin-top: 10px;
  height: 8px;
  border-radius: 4px;
  overflow: hidden;
  background: ${({ $dark }) => pick($dark, '#e9ecef', '#3a3a3d')};
`;

export const Fill = styled.div<{ $colour: string }>`
  height: 100%;
  border-radius: 4px;
  background: ${({ $colour }) => $colour};
  transition: width 0.3s ease;
`;

export const InfoRow = styled.div<{ $dark: boolean }>`
  display: flex;
  justify-content: space-between;
  margin-top: 5px;
  font-size: 12px;
  color: ${({ $dark }) => pick($dark, '#666', '#999')};
`;

export const ActionRow = styled.div`
  display: flex;
  align-items: center;
  flex-wrap: wrap;
  gap: 10px;
  margin-top: 10px;
`;

const KIND_COLOURS: Record<ButtonKind, [text: string, background: string, hover: string]> = {
  start: ['#ffffff', '#28a745', '#218838'],
  pause: ['#212529', '#ffc107', '#e0a800'],
  cancel: ['#ffffff', '#dc3545', '#c82333'],
  remove: ['#ffffff', '#6c757d', '#5a6268'],
};

export const ActionButton = styled.button<{ $kind: ButtonKind }>`
  padding: 5px 15px;
  border: none;
  border-radius: 4px;
  font-size: 12px;
  cursor: pointer;
  transition: background 0.3s;
  color: ${({ $kind }) => KIND_COLOURS[$kind][0]};
  background: ${({ $kind }) => KIND_COLOURS[$kind][1]};

  &:hover {
    background: ${({ $kind }) => KIND_COLOURS[$kind][2]};
  }
`;

export const Badge = styled.span<{ $colour: string }>`
  font-size: 12px;
  margin-left: 10px;
  color: ${({ $colour }) => $colour};
`;
