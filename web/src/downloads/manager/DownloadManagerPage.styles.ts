import styled, { css } from 'styled-components';

// The download manager's fixed colour pairs (light / dark); it reads no style variable.
export const pick = (dark: boolean, light: string, darkColour: string) => (dark ? darkColour : light);

export const Page = styled.div<{ $dark: boolean }>`
  margin: 20px;
  padding: 20px;
  border-radius: 8px;
  background: ${({ $dark }) => pick($dark, '#f5f5f5', '#2a2a2d')};
`;

export const Header = styled.div<{ $dark: boolean }>`
  display: flex;
  justify-content: space-between;
  align-items: center;
  padding-bottom: 10px;
  margin-bottom: 20px;
  border-bottom: 2px solid ${({ $dark }) => pick($dark, '#ddd', '#3a3a3d')};
`;

export const Title = styled.div<{ $dark: boolean }>`
  margin: 0;
  font-size: 24px;
  color: ${({ $dark }) => pick($dark, '#333', '#f5f5f7')};
`;

export const blueButton = css`
  color: #ffffff;
  background: #007bff;
  border: none;
  cursor: pointer;

  &:hover {
    background: #0056b3;
  }
`;

export const AddButton = styled.button`
  ${blueButton}
  padding: 10px 20px;
  border-radius: 5px;
  font-size: 14px;
`;

export const EmptyList = styled.div<{ $dark: boolean }>`
  text-align: center;
  font-size: 16px;
  padding: 40px;
  color: ${({ $dark }) => pick($dark, '#666', '#999')};
`;

export const TaskColumn = styled.div`
  display: flex;
  flex-direction: column;
  gap: 15px;
`;
