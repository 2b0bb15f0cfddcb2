import styled from 'styled-components';
import { isDark } from '../../shared/panelColors';

interface Themed {
  $theme: string;
}

export const EmptyStatePanel = styled.div<Themed>`
  display: flex;
  flex-direction: column;
  align-items: center;
  justify-content: center;
  text-align: center;
  padding: 80px 40px;
  min-height: 400px;
  margin: 20px;
  border-radius: 16px;
  color: ${({ $theme }) => (isDark($theme) ? '#999' : '#666')};
  background: ${({ $theme }) => (isDark($theme) ? 'rgba(42, 42, 45, 0.8)' : 'rgba(255, 255, 255, 0.8)')};
  backdrop-filter: blur(10px);
  -webkit-backdrop-filter: blur(10px);
  border: 1px solid ${({ $theme }) => (isDark($theme) ? 'rgba(255, 255, 255, 0.1)' : 'rgba(0, 0, 0, 0.1)')};
  box-shadow: 0 8px 32px ${({ $theme }) => (isDark($theme) ? 'rgba(0, 0, 0, 0.3)' : 'rgba(0, 0, 0, 0.1)')};
  transition: all 0.3s ease;

  &:hover {
    transform: translateY(-2px);
    box-shadow: 0 12px 40px ${({ $theme }) => (isDark($theme) ? 'rgba(0, 0, 0, 0.4)' : 'rgba(0, 0, 0, 0.15)')};
  }
`;

export const EmptyStateIcon = styled.div<Themed>`
  width: 120px;
  height: 120px;
  margin-bottom: 32px;
  opacity: 0.6;
  display: flex;
  align-items: center;
  justify-content: center;

  svg {
    width: 100%;
    height: 100%;
    fill: ${({ $theme }) => (isDark($theme) ? '#666' : '#999')};
  }
`;

export const EmptyStateText = styled.p<Themed>`
  font-size: 16px;
  line-height: 1.5;
  max-width: 400px;
  margin-bottom: 32px;
  color: ${({ $theme }) => (isDark($theme) ? '#999' : '#666')};
`;

export const EmptyStateButton = styled.button`
  padding: 16px 32px;
  font-size: 16px;
  font-weight: 600;
  border-radius: 12px;
  border: none;
  cursor: pointer;
  color: #fff;
  background: linear-gradient(135deg, #007aff, #0051d5);
  box-shadow: 0 4px 16px rgba(0, 122, 255, 0.3);
  transition: all 0.2s ease;

  &:hover {
    transform: translateY(-2px);
    box-shadow: 0 8px 24px rgba(0, 122, 255, 0.4);
  }

  &:active {
    transform: translateY(0);
  }
`;
