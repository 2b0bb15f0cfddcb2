import styled from 'styled-components';

export const ErrorPanel = styled.div`
  display: flex;
  flex-direction: column;
  align-items: center;
  justify-content: center;
  min-height: 100vh;
  padding: 20px;
  text-align: center;
  background: var(--app-bg-color, #f5f5f7);
  color: var(--app-text-color, #1d1d1f);
`;

export const ErrorHeading = styled.h1`
  font-size: 24px;
  color: #ff3b30;
  margin-bottom: 16px;
`;

export const ErrorText = styled.p`
  font-size: 16px;
  line-height: 1.5;
  max-width: 600px;
  margin-bottom: 20px;
`;

export const RetryButton = styled.button`
  padding: 12px 24px;
  background: #007aff;
  color: white;
  border: none;
  border-radius: 8px;
  font-size: 16px;
  cursor: pointer;
  transition: background-color 0.2s;

  &:hover {
    background: #0056cc;
  }
`;
